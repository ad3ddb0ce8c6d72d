#pragma once
// The loading scene's driver. At creation it makes sure the toolkit hub exists and, when the project asks for
// an automatic graphics quality (level 6), picks a level from the device's processors, memory and screen;
// when it starts it shows the version line and loads the next scene in the background (the scene named by
// VideVurav::LoadScene, else the main scene at build position 2), showing the progress as a bar and a
// percentage. The new scene replaces the loading scene when it is ready.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiLabel.h"

#include <string>

namespace game {

// What the automatic quality choice reads from the device.
struct DeviceFacts {
    int systemMemory = 0;   // megabytes
    int graphicsMemory = 0; // megabytes
    int processors = 1;     // logical processors
    int screenWidth = 0;    // pixels
    int screenHeight = 0;   // pixels
};

class OrvoLoadingScene : public engine::Behaviour {
    ROTOR_COMPONENT(OrvoLoadingScene, engine::Behaviour)
public:
    static constexpr const char* LOADING_SCENE = "LoadingScene"; // the loading scene's name in the build list
    static constexpr int MAIN_SCENE_BUILD_INDEX = 2;             // build position of the game's main scene
    static constexpr int AUTOMATIC_QUALITY = 6; // the quality level that asks for an automatic choice
    static constexpr float START_DELAY = 0.35f; // wall-clock seconds the screen shows before the load starts

    engine::Ref<engine::UiLabel> percentage;   // the load progress, "0%" to "100%"
    engine::Ref<engine::UiImage> imageBar;     // the progress bar, filled 0 to 1
    engine::Ref<engine::UiImage> featuredGame; // another game of the maker, pictured; hidden unless asked
    static std::string& nextSceneName();       // the scene to load next; empty for the main scene
    static bool& showFeaturedGame();           // the featured-game picture is shown
    engine::Ref<engine::UiLabel> versionText;  // "V" + version + " (" + build number + ") Q" + quality level
    bool loadingStarted = false;               // the load has been started
    int overallQuality = 0;                    // the level the automatic choice worked out, 0 to 5

    // The quality level 0 to 5 for a device: processors (1 to 4) plus memory points (2 from 1024 MB left
    // beside the graphics memory, 1 from 512 MB), minus a screen penalty by pixel count (0 from 1920 x 1080,
    // 1 from 1280 x 720, 2 from 614400 pixels, 3 from 640 x 480, else 4), minus 1.
    static int ChooseQuality(const DeviceFacts& device);
    // Runs the automatic choice (with its four log lines) when the current level is 6; else keeps the level.
    void CheckAutoQuality();

    // Obtains the hub, checks the quality, and drops the featured-game picture when no scene is named.
    void Awake();
    // Begins the load, once: "0%", an empty bar, the version line, then the loading routine.
    void Start();

private:
    engine::Routine LoadNextScene(std::string sceneName);
    void ShowProgress(float progress);
};

} // namespace game
