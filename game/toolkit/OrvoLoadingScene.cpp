/*
 * Carries the game from the loading screen to the next scene and settles the graphics quality on
 * the way. Awake settles the level first, because Start prints it in the version line. Start then
 * hands the shared nextSceneName to a coroutine, which waits, loads in the background and moves
 * the bar. nextSceneName and showFeaturedGame are static, so other code can set them before this
 * scene opens; the name serves one load and is then cleared.
 */
#include "game/toolkit/OrvoLoadingScene.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/data/SceneManager.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SystemInfo.h"
#include "game/common/WorldShared.h"
#include "game/toolkit/OrvoBuildConfig.h"
#include "game/toolkit/VideVurav.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <iterator>
#include <memory>
#include <string>
#include <utility>

namespace game {

namespace {

// Memory left beside the graphics memory for one and for two quality points, megabytes.
constexpr int kMemoryForOnePoint = 512;
constexpr int kMemoryForTwoPoints = 1024;
// Screens of at least these many pixels lose 0, 1, 2 and 3 quality points; smaller ones lose 4.
constexpr long long kScreenSteps[] = {2073600, 921600, 614400, 307200};
constexpr int kHighestQuality = 5;
constexpr int kMostProcessors = 4;

// A name of whitespace alone counts as no name. The cast is needed because isspace is undefined
// for negative values, which UTF-8 bytes have where char is signed.
bool HasText(const std::string& s) {
    return std::any_of(s.begin(), s.end(),
                       [](char c) { return !std::isspace(static_cast<unsigned char>(c)); });
}

} // namespace

GAME_WORLD_SHARED(OrvoLoadingScene, std::string, nextSceneName, {})
GAME_WORLD_SHARED(OrvoLoadingScene, bool, showFeaturedGame, false)

ROTOR_REFLECT(OrvoLoadingScene) {
    ROTOR_FIELD(percentage, "the load progress, \"0%\" to \"100%\"");
    ROTOR_FIELD(imageBar, "the progress bar, filled 0 to 1");
    ROTOR_FIELD(featuredGame, "a picture of another game of the maker");
    ROTOR_STATIC_FIELD(nextSceneName, "the scene to load next; empty for the main scene");
    ROTOR_STATIC_FIELD(showFeaturedGame, "the featured-game picture is shown");
    ROTOR_FIELD(versionText, "the version line");
    ROTOR_FIELD(loadingStarted, "the load has been started");
    ROTOR_FIELD(overallQuality, "the level the automatic choice worked out");
    ROTOR_METHOD(CheckAutoQuality);
}

// Example: 4 processors and 3072 - 1024 = 2048 MB give 4 + 2 = 6; a 1280 x 720 screen has 921600
// pixels and misses only the first step, so the level is 6 - 1 - 1 = 4. At the low end, 1
// processor, under 512 MB and a screen below 640 x 480 give 1 - 4 - 1 = -4, which is clamped to 0.
int OrvoLoadingScene::ChooseQuality(const DeviceFacts& device) {
    const int cpus = std::clamp(device.processors, 1, kMostProcessors);
    const int memory = device.systemMemory - device.graphicsMemory;
    int overall = cpus + (memory >= kMemoryForTwoPoints ? 2 : memory >= kMemoryForOnePoint ? 1 : 0);
    // Widened before multiplying, so that the product is not limited to the range of int.
    const long long pixels = static_cast<long long>(device.screenWidth) * device.screenHeight;
    int penalty = 0;
    // The steps descend, so the number of steps the screen falls short of is the penalty.
    while (penalty < static_cast<int>(std::size(kScreenSteps)) && pixels < kScreenSteps[penalty]) {
        ++penalty;
    }
    return std::clamp(overall - penalty - 1, 0, kHighestQuality);
}

void OrvoLoadingScene::CheckAutoQuality() {
    // The automatic choice yields 0 to 5 and never 6, so a later visit to the loading scene finds
    // a fixed level and leaves it alone.
    if (engine::QualitySettings::GetQualityLevel() != AUTOMATIC_QUALITY) {
        return;
    }
    DeviceFacts device;
    device.systemMemory = engine::SystemInfo::systemMemorySize();
    device.graphicsMemory = engine::SystemInfo::graphicsMemorySize();
    // ChooseQuality clamps again; clamping here makes the logged count the one that is scored.
    device.processors = std::clamp(engine::SystemInfo::processorCount(), 1, kMostProcessors);
    device.screenWidth = engine::Screen::width();
    device.screenHeight = engine::Screen::height();
    engine::Log::Info("SystemInfo.systemMemorySize: " + std::to_string(device.systemMemory));
    engine::Log::Info("SystemInfo.graphicsMemorySize: " + std::to_string(device.graphicsMemory));
    engine::Log::Info("vram: " + std::to_string(device.systemMemory - device.graphicsMemory));
    engine::Log::Info("cpus: " + std::to_string(device.processors));
    overallQuality = ChooseQuality(device);
    engine::QualitySettings::SetQualityLevel(overallQuality, true);
    // Phones draw without multisampling whatever the preset says; set after the switch, which takes over the
    // preset's own sample count.
    if (engine::Application::isMobilePlatform()) {
        engine::QualitySettings::SetAntiAliasing(0);
    }
}

void OrvoLoadingScene::Awake() {
    VideVurav::Instance();
    CheckAutoQuality();
    if (!HasText(nextSceneName())) {
        showFeaturedGame() = false;
    }
}

void OrvoLoadingScene::Start() {
    if (loadingStarted) {
        return;
    }
    loadingStarted = true;
    // A scene file cannot name an image's own "type" field (the entry's "type" names the component), so the
    // bar is made a filled image here.
    if (imageBar) {
        imageBar->type = engine::UiImageType::Filled;
    }
    ShowProgress(0);
    if (versionText) {
        std::string line = "V";
        line.append(OrvoBuildConfig::BUILD_VERSION).append(" (").append(OrvoBuildConfig::BUILD_CODE_VERSION);
        line.append(") Q").append(std::to_string(engine::QualitySettings::GetQualityLevel()));
        versionText->text = std::move(line);
    }
    if (featuredGame) {
        featuredGame->gameObject().SetActive(showFeaturedGame());
    }
    StartCoroutine(LoadNextScene(nextSceneName()));
}

// The name is taken by value, so a change to the shared string during the start delay does not
// alter which scene this routine loads.
engine::Routine OrvoLoadingScene::LoadNextScene(std::string sceneName) {
    if (engine::SceneManager::sceneCountInBuildSettings() < 2) {
        engine::Log::Error("[VIDEVURAV ERROR] Cena (1) não encontrada... só existe uma cena ativa no Build "
                           "Settings!!");
        co_await engine::WaitForNextFrame{};
        co_return;
    }
    co_await engine::WaitForSecondsRealtime{START_DELAY};
    std::shared_ptr<engine::AsyncOperation> load;
    if (HasText(sceneName)) {
        load = engine::SceneManager::LoadSceneAsync(sceneName);
        // Cleared once the load is requested, so that the next visit falls back to the main scene
        // unless a new name is set.
        nextSceneName().clear();
    } else {
        load = engine::SceneManager::LoadSceneAsync(MAIN_SCENE_BUILD_INDEX);
    }
    while (!load->isDone()) {
        ShowProgress(load->progress());
        co_await engine::WaitForNextFrame{};
    }
    // A load that failed (its error line is logged) leaves the bar where it stood rather than claim 100%.
    if (load->error().empty()) {
        ShowProgress(1);
    }
    co_await engine::WaitForNextFrame{};
}

void OrvoLoadingScene::ShowProgress(float progress) {
    if (percentage) {
        // Rounds to the nearest whole percent: 0.456 shows as 46%, and 0.996 already shows as
        // 100%.
        percentage->text = std::to_string(std::lround(progress * 100)) + "%";
    }
    if (imageBar) {
        imageBar->fillAmount = progress;
    }
}

} // namespace game
