/*
 * Keeps a single hub object alive across scenes and offers static calls for pausing, muting and
 * changing scene. Instance finds or makes the hub, while Awake claims the place for an object that
 * arrives by itself and removes any second one. Once claimed, the hub listens for scene loads and
 * Update measures real frame time. The pause state lives in static values, so PauseGame works
 * without a hub object.
 */
#include "game/toolkit/VideVurav.h"

#include "engine/audio/AudioListener.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneManager.h"
#include "engine/math/MathUtil.h"
#include "game/common/WorldShared.h"
#include "game/toolkit/OrvoBuildConfig.h"
#include "game/toolkit/OrvoLoadingScene.h"

#include <string>

namespace game {

namespace {

// Name of the hub's template and of its object.
constexpr const char* kHubName = "VideVurav";

bool IsPhoneStore(OrvoPlatformTarget target) {
    switch (target) {
    case OrvoPlatformTarget::Android_GooglePlay:
    case OrvoPlatformTarget::Android_Amazon:
    case OrvoPlatformTarget::Android_BlackBerry:
    case OrvoPlatformTarget::Apple_iOS:
    case OrvoPlatformTarget::Windows_Store:
        return true;
    case OrvoPlatformTarget::Apple_MacOSX:
    case OrvoPlatformTarget::HTML5_WebGL:
        return false;
    }
    return false;
}

} // namespace

GAME_WORLD_SHARED(VideVurav, float, oldTimeScale, 1)
GAME_WORLD_SHARED(VideVurav, float, realDeltaTime, 0)
GAME_WORLD_SHARED(VideVurav, float, lastFrameTime, 0)
GAME_WORLD_SHARED(VideVurav, engine::Ref<VideVurav>, Hub, {})

ROTOR_REFLECT(VideVurav) {
    ROTOR_STATIC_FIELD(oldTimeScale, "the game-time scale in force before the last pause");
    ROTOR_STATIC_FIELD(realDeltaTime, "wall-clock seconds between the last two frames");
    ROTOR_STATIC_FIELD(lastFrameTime, "wall-clock seconds since start, taken at the last frame");
    ROTOR_FIELD(LocalNotification, "the notification service");
    ROTOR_FIELD(RecordGameplay, "the gameplay-recording service");
    ROTOR_FIELD(Social, "the leaderboard service");
    ROTOR_METHOD(LoadScene);
    ROTOR_METHOD(PauseGame);
    ROTOR_METHOD(MuteAudio);
}

// Tries the cheapest source first: the stored hub, then a search of the world, then the template.
// If the template cannot be loaded or lacks the component, the error is logged and a bare object
// is used, so a reference can still be returned.
VideVurav& VideVurav::Instance() {
    if (VideVurav* hub = Hub().Get()) {
        return *hub;
    }
    engine::World& world = engine::World::Current();
    VideVurav* hub = world.FindObjectOfType<VideVurav>();
    if (!hub) {
        std::string error;
        if (engine::Object* made = engine::Resources::LoadTemplate(kHubName, &error)) {
            hub = world.Instantiate(*made)->GetComponent<VideVurav>();
            if (!hub) {
                error = "it carries no VideVurav";
            }
        }
        if (!hub) {
            engine::Log::Error(std::string("VideVurav: the template \"") + kHubName + "\" gives no hub (" +
                               error + "); the hub runs without its services");
            hub = world.CreateObject(kHubName)->AddComponent<VideVurav>();
        }
    }
    Hub() = hub;
    hub->gameObject().SetName(kHubName);
    return *hub;
}

void VideVurav::Awake() {
    // A second hub leaves before it subscribes or starts any service, so its sceneLoadedId_ stays
    // 0 and OnDestroy has nothing to remove.
    if (Hub() && Hub().Get() != this) {
        world().Destroy(&gameObject());
        return;
    }
    Hub() = this;
    world().DontDestroyOnLoad(&gameObject());
    engine::Time::SetTargetFrameRate(isMobilePlatform() ? MOBILE_FRAME_RATE : DESKTOP_FRAME_RATE);
    engine::Screen::SetSleepTimeout(engine::SleepTimeout::NeverSleep);
    sceneLoadedId_ = engine::SceneManager::AddSceneLoaded(
        [self = engine::Ref<VideVurav>(this)](engine::Scene&, engine::LoadSceneMode) {
            if (VideVurav* hub = self.Get()) {
                hub->OnNewSceneLoaded();
            }
        });
    // Gives the first Update a starting point; otherwise its difference would not be counted from
    // here.
    lastFrameTime() = engine::Time::realtimeSinceStartup();
    if (RecordGameplay) {
        RecordGameplay->Init();
    }
    if (Social) {
        Social->Init();
    }
}

void VideVurav::Update() {
    const float now = engine::Time::realtimeSinceStartup();
    realDeltaTime() = now - lastFrameTime();
    lastFrameTime() = now;
}

void VideVurav::OnDestroy() {
    if (sceneLoadedId_ != 0) {
        engine::SceneManager::RemoveSceneLoaded(sceneLoadedId_);
        sceneLoadedId_ = 0;
    }
}

void VideVurav::OnNewSceneLoaded() {
    engine::Resources::UnloadUnusedAssets();
}

// The target name must be stored before the switch, because the loading scene takes it from there.
void VideVurav::LoadScene(const std::string& newScene) {
    OrvoLoadingScene::nextSceneName() = newScene;
    OrvoLoadingScene::showFeaturedGame() = false;
    engine::SceneManager::LoadScene(OrvoLoadingScene::LOADING_SCENE);
}

// Both must hold: a phone-store build running on a desktop machine gets the desktop frame rate.
bool VideVurav::isMobilePlatform() {
    return IsPhoneStore(OrvoBuildConfig::BUILD_PLATFORM) && engine::Application::isMobilePlatform();
}

void VideVurav::PauseGame(bool pause) {
    engine::AudioListener::pause = pause;
    if (pause) {
        // Only a running scale is remembered. Paused twice from 0.5, the second call sees 0 and
        // keeps 0.5, so one resume brings 0.5 back.
        if (!engine::Approximately(engine::Time::timeScale(), 0)) {
            oldTimeScale() = engine::Time::timeScale();
        }
        engine::Time::SetTimeScale(0);
        return;
    }
    // A stored scale of 0 would leave the game frozen after resuming, so normal speed is used.
    if (engine::Approximately(oldTimeScale(), 0)) {
        oldTimeScale() = 1;
    }
    engine::Time::SetTimeScale(oldTimeScale());
}

// Writes the same flag as PauseGame, so the later of the two calls decides whether sound is held.
void VideVurav::MuteAudio(bool mute) {
    engine::AudioListener::pause = mute;
}

} // namespace game
