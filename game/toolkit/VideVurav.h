#pragma once
// The toolkit hub: one persistent object for the whole run, made on first use from the template "VideVurav"
// and kept across scene loads. It sets the frame rate (30 on phones, 60 elsewhere) and keeps the screen
// awake, frees the assets nothing uses after every scene load, pauses and mutes the game, measures the frame
// time on the wall clock, sends scene changes through the loading scene, and holds the toolkit's services.
//
// The hub sits at the top of the game's layers, so nothing below it calls it: the pause menu holds time and
// sound through the engine itself.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/toolkit/OrvoLocalNotification.h"
#include "game/toolkit/OrvoRecordGameplay.h"
#include "game/toolkit/OrvoSocial.h"

#include <string_view>

namespace engine {
class Scene;
enum class LoadSceneMode;
} // namespace engine

namespace game {

class VideVurav : public engine::Behaviour {
    ROTOR_COMPONENT(VideVurav, engine::Behaviour)
public:
    static constexpr int MOBILE_FRAME_RATE = 30;  // frames per second on phones and tablets
    static constexpr int DESKTOP_FRAME_RATE = 60; // frames per second everywhere else

    static float& oldTimeScale();  // the game-time scale in force before the last pause
    static float& realDeltaTime(); // wall-clock seconds between the last two frames, whatever the scale
    static float& lastFrameTime(); // wall-clock seconds since start, taken at the last frame

    engine::Ref<OrvoLocalNotification> LocalNotification; // the notification service
    engine::Ref<OrvoRecordGameplay> RecordGameplay;       // the gameplay-recording service
    engine::Ref<OrvoSocial> Social;                       // the leaderboard service

    // The hub: the one already made, else one found in the loaded scenes, else a new one from the template
    // "VideVurav" (without the template: a bare hub with no services, and an error line).
    static VideVurav& Instance();
    // Changes scene through "LoadingScene", which then loads newScene in the background.
    static void LoadScene(const std::string& newScene);
    // True when the build targets a phone store and the game runs on a phone or tablet.
    static bool isMobilePlatform();
    // Stops (true) or resumes (false) game time and all sound; resuming restores the scale from before the
    // first of any repeated pauses, and never a scale of 0.
    static void PauseGame(bool pause);
    // Holds (true) or resumes (false) all sound; game time is untouched.
    static void MuteAudio(bool mute);

    // Frees the assets that nothing holds any more; runs after every scene load.
    void OnNewSceneLoaded();

    // Becomes the hub, or destroys its object when another hub exists.
    void Awake();
    // Measures realDeltaTime.
    void Update();
    // Stops listening to scene loads.
    void OnDestroy();

private:
    static engine::Ref<VideVurav>& Hub(); // the one hub of the world
    int sceneLoadedId_ = 0;               // the scene-loaded subscription, 0 for none
};

} // namespace game
