// The start-up chain over the game's own scenes: the first scene hands over at once, the loading scene picks
// the graphics quality, shows the version line and the progress, and loads the scene it was asked for or the
// main scene; and the quality table itself.

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/data/SceneManager.h"
#include "engine/data/Settings.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SystemInfo.h"
#include "engine/ui/UiImage.h"
#include "game/toolkit/OrvoAndroidPermissions.h"
#include "game/toolkit/OrvoLoadingScene.h"
#include "game/toolkit/VideVurav.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using game::DeviceFacts;
using game::OrvoLoadingScene;

constexpr float kFrame = 1.0f / 30;

struct QualityCase {
    // The name becomes part of the test's name, so it may hold only letters, digits and
    // underscores and must be unique within the table.
    const char* name;
    DeviceFacts device;
    int expected;
};

class QualityTable : public ::testing::TestWithParam<QualityCase> {};

// The expected levels fit one sum, kept within 0 to 5: processors, at most 4, less one; plus 2 for
// at least 1024 MB left or 1 for at least 512; minus 0 to 4 for the screen, fewer pixels costing
// more. So 1600 - 600 = 1000 MB with 4 processors at full HD gives 3 + 1 - 0 = 4. One processor
// with 400 MB at 320x480 gives 0 + 0 - 4, which is raised to 0.
TEST_P(QualityTable, GivesTheLevel) {
    EXPECT_EQ(OrvoLoadingScene::ChooseQuality(GetParam().device), GetParam().expected);
}

// Memory is {system, graphics} in megabytes, then processors and the screen in pixels.
INSTANTIATE_TEST_SUITE_P(
    OrvoLoadingScene, QualityTable,
    ::testing::Values(QualityCase{"FourCpusPlentyOfMemoryAndFullHdGiveFive", {2500, 0, 4, 1920, 1080}, 5},
                      QualityCase{"TheSameAt1280x720GivesFour", {2500, 0, 4, 1280, 720}, 4},
                      QualityCase{"TheSameAt800x480GivesTwo", {2500, 0, 4, 800, 480}, 2},
                      QualityCase{"OneCpu400MbAnd320x480GiveZero", {400, 0, 1, 320, 480}, 0},
                      QualityCase{"EightCpusCountAsFourAndNeverPassFive", {8000, 0, 8, 3840, 2160}, 5},
                      QualityCase{"GraphicsMemoryIsTakenFromSystemMemory", {1600, 600, 4, 1920, 1080}, 4},
                      QualityCase{"Exactly1024MbLeftGivesTwoPoints", {1024, 0, 2, 1920, 1080}, 3},
                      QualityCase{"1023MbLeftGivesOnePoint", {1023, 0, 2, 1920, 1080}, 2},
                      QualityCase{"Exactly512MbLeftGivesOnePoint", {512, 0, 2, 1920, 1080}, 2},
                      QualityCase{"511MbLeftGivesNoPoint", {511, 0, 2, 1920, 1080}, 1},
                      QualityCase{"Exactly921600PixelsCostOne", {2500, 0, 4, 1280, 720}, 4},
                      QualityCase{"OnePixelRowFewerCostsTwo", {2500, 0, 4, 1280, 719}, 3},
                      QualityCase{"Exactly614400PixelsCostTwo", {2500, 0, 4, 1024, 600}, 3},
                      QualityCase{"OnePixelRowFewerCostsThree", {2500, 0, 4, 1024, 599}, 2},
                      QualityCase{"Exactly307200PixelsCostThree", {2500, 0, 4, 640, 480}, 2},
                      QualityCase{"OnePixelRowFewerCostsFour", {2500, 0, 4, 640, 479}, 1}),
    [](const ::testing::TestParamInfo<QualityCase>& info) { return std::string(info.param.name); });

// The tests change settings that belong to the whole process, such as the platform, the quality
// levels and the data folder, so SetUp puts them in a known state and TearDown undoes them. The
// world is a member, so it is built before SetUp and destroyed only after TearDown.
class StartupChain : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name is part of the folder's name, so tests of this fixture that run side by
        // side don't share a settings file.
        dataDir = std::filesystem::temp_directory_path() /
                  ("rotorcity-startup-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                   "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dataDir);
        engine::Settings::SetDataDir(dataDir.string());
        // Clearing has to follow the change of folder; the other way round it would wipe the
        // settings of whichever folder was in use before.
        engine::Settings::DeleteAll();
        // The path is set anew for each test because one of them points it at a folder with a
        // different list of scenes.
        engine::Application::SetAssetsPath(ROTOR_ASSETS_DIR);
        engine::QualitySettings::Reset();
        // 1280x720 is 921600 pixels, and the automatic quality test writes the same size into its
        // own device facts, so the two must change together.
        engine::Screen::SetSize(1280, 720);
    }
    // Undoing things here and not at the end of a test matters because a failed ASSERT leaves the
    // test body at once. The settings are moved off the folder before it is removed, so that they
    // don't point at a folder that is gone.
    void TearDown() override {
        engine::Log::SetEchoToStderr(true);
        engine::QualitySettings::Reset();
        engine::Application::SetPlatform(engine::RuntimePlatform::Headless);
        engine::Screen::SetSleepTimeout(engine::SleepTimeout::SystemSetting);
        engine::Settings::SetDataDir("");
        std::filesystem::remove_all(dataDir);
    }

    std::string ActiveScene() const {
        // Before the first load there may be no active scene, and the empty name then simply
        // matches none of the scenes asked for.
        const engine::Scene* scene = world.activeScene();
        return scene ? scene->name() : "";
    }
    // The loader belongs to the loading scene and goes with it, so callers look it up again
    // instead of keeping the pointer, and get null once the main scene is in.
    OrvoLoadingScene* Loader() const { return world.FindObjectOfType<OrvoLoadingScene>(); }
    // Runs frames until the active scene has that name; false after limit seconds.
    bool RunUntil(const std::string& scene, float limit = 3) {
        // The limit is game time, not waiting time: 3 seconds at 1/30 are about 90 frames. The
        // check comes before each frame, so a scene that is already active costs none, and the
        // check after the loop catches one that arrived in the last frame.
        for (float t = 0; t < limit; t += kFrame) {
            if (ActiveScene() == scene) {
                return true;
            }
            world.Frame(kFrame);
        }
        return ActiveScene() == scene;
    }

    std::filesystem::path dataDir;
    engine::World world;
};

TEST_F(StartupChain, FirstSceneHandsOverAndTheLoadingScreenFillsUpOnTheWayToTheMainScene) {
    engine::SceneManager::LoadScene(0);
    // A requested load is carried out by the next frame. A frame of length zero makes the first
    // scene active without moving time on, so the step to the loading scene can be seen
    // separately.
    world.Frame(0);
    EXPECT_EQ(ActiveScene(), "Boot");
    world.Frame(kFrame);
    EXPECT_EQ(ActiveScene(), "LoadingScene") << "the first scene moves on at once";
    game::VideVurav& hub = game::VideVurav::Instance();

    // The percentage each frame until the main scene replaces the loading screen.
    std::vector<std::string> shown;
    std::string version;
    int frames = 0;
    // The cap of 90 frames, 3 seconds of game time, ends the loop if the main scene never comes;
    // the check of the active scene below then fails instead of the test hanging.
    while (ActiveScene() == "LoadingScene" && frames++ < 90) {
        world.Frame(kFrame);
        // In the frame where the main scene takes over there is no loader any more, so that frame
        // adds no percentage.
        if (OrvoLoadingScene* loader = Loader()) {
            shown.push_back(loader->percentage->text);
            version = loader->versionText->text;
        }
    }
    EXPECT_EQ(ActiveScene(), "Main");
    EXPECT_EQ(world.activeScene()->buildIndex(), OrvoLoadingScene::MAIN_SCENE_BUILD_INDEX);
    EXPECT_EQ(&game::VideVurav::Instance(), &hub) << "the hub outlives both loads";
    // The number after Q is the quality level in force. It is read back here and not written out,
    // since the automatic choice depends on the machine that runs the test.
    EXPECT_EQ(version, "V1.8.3 (18326) Q" + std::to_string(engine::QualitySettings::GetQualityLevel()));
    // The loader must have replaced the automatic setting with a real level by the time the main
    // scene is active.
    EXPECT_NE(engine::QualitySettings::GetQualityLevel(), OrvoLoadingScene::AUTOMATIC_QUALITY);

    ASSERT_FALSE(shown.empty());
    const auto zero = std::count(shown.begin(), shown.end(), "0%");
    // Frames that show "0%" are turned into seconds, with one frame allowed for where the delay
    // falls between two frames.
    EXPECT_GE(zero * kFrame, OrvoLoadingScene::START_DELAY - kFrame) << "the screen shows before the load";
    // The 0.2 seconds on top of the delay are six frames for the load itself and the filling of
    // the bar.
    EXPECT_LE(shown.size() * kFrame, OrvoLoadingScene::START_DELAY + 0.2f) << "and never holds the player";
    // std::stoi reads the digits and stops at the percent sign. Comparing the strings themselves
    // would put "100%" before "20%". Equal neighbours pass, so the bar may stand still but not go
    // back.
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end(), [](const std::string& a, const std::string& b) {
        return std::stoi(a) < std::stoi(b);
    })) << "the bar only moves forward";
}

// The same loader runs once as a desktop and once as a phone: both must reach the level
// ChooseQuality gives for this machine, but only the phone drops the preset's multisampling from 4
// to 0.
TEST_F(StartupChain, AutomaticChoiceLogsTheDeviceAndSwitchesLevelWhileOtherLevelsStay) {
    // Presets that all multisample, so that the phone's own rule shows.
    std::vector<engine::QualityLevel> presets(7, engine::QualityLevel{"Preset", 4, 100});
    engine::QualitySettings::SetLevels(presets);
    engine::Object* object = world.CreateObject("Loader");
    // The object is switched off before the component is added, so the loader doesn't start and
    // begin loading a scene; the test calls the one method it needs.
    object->SetActive(false);
    auto* loader = object->AddComponent<OrvoLoadingScene>();

    DeviceFacts device;
    device.systemMemory = engine::SystemInfo::systemMemorySize();
    device.graphicsMemory = engine::SystemInfo::graphicsMemorySize();
    // The count is held between 1 and 4 here because the log line carries the limited number: a
    // machine with 8 processors logs "cpus: 4".
    device.processors = std::clamp(engine::SystemInfo::processorCount(), 1, 4);
    device.screenWidth = 1280;
    device.screenHeight = 720;
    const int expected = OrvoLoadingScene::ChooseQuality(device);
    for (engine::RuntimePlatform platform :
         {engine::RuntimePlatform::LinuxPlayer, engine::RuntimePlatform::Android}) {
        const bool phone = platform == engine::RuntimePlatform::Android;
        SCOPED_TRACE(phone ? "phone" : "desktop");
        engine::Application::SetPlatform(platform);
        // The first pass leaves a fixed level behind, which CheckAutoQuality would not touch, so
        // the automatic setting has to be chosen again for each platform.
        engine::QualitySettings::SetQualityLevel(OrvoLoadingScene::AUTOMATIC_QUALITY);
        // A new capture for each pass keeps the first platform's messages from satisfying the
        // second platform's checks.
        engine::LogCapture log;
        loader->CheckAutoQuality();
        EXPECT_EQ(loader->overallQuality, expected);
        EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), expected);
        EXPECT_EQ(engine::QualitySettings::antiAliasing(), phone ? 0 : 4);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Info,
                                 "SystemInfo.systemMemorySize: " + std::to_string(device.systemMemory)));
        EXPECT_TRUE(log.Contains(engine::LogLevel::Info,
                                 "SystemInfo.graphicsMemorySize: " + std::to_string(device.graphicsMemory)));
        EXPECT_TRUE(log.Contains(engine::LogLevel::Info,
                                 "vram: " + std::to_string(device.systemMemory - device.graphicsMemory)));
        EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "cpus: " + std::to_string(device.processors)));
    }

    // A level that was chosen by hand is kept, and the missing "cpus: " line shows that the device
    // was not even measured.
    for (int level : {0, 3, 5}) {
        engine::QualitySettings::SetQualityLevel(level);
        engine::LogCapture log;
        loader->CheckAutoQuality();
        EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), level);
        EXPECT_FALSE(log.Contains(engine::LogLevel::Info, "cpus: "));
    }
}

TEST_F(StartupChain, LoadScenePassesThroughTheLoadingSceneWithTheFeaturedGameOff) {
    // The flag starts as true so that the false below can only come from LoadScene.
    OrvoLoadingScene::showFeaturedGame() = true;
    game::VideVurav::LoadScene("Main");
    EXPECT_FALSE(OrvoLoadingScene::showFeaturedGame());
    world.Frame(kFrame);
    EXPECT_EQ(ActiveScene(), "LoadingScene");
    EXPECT_EQ(OrvoLoadingScene::nextSceneName(), "Main") << "kept until its load starts";
    ASSERT_TRUE(RunUntil("Main"));
    // The name is emptied once it has been used, so a later pass through the loading scene doesn't
    // repeat this request.
    EXPECT_EQ(OrvoLoadingScene::nextSceneName(), "");
}

// A name of spaces counts as no name, so the loader falls back to the main scene's build index.
// The test loads the loading scene directly because going through the hub would write the name and
// the flag itself.
TEST_F(StartupChain, ANameOfOnlySpacesLoadsBuildPositionTwoAndHidesTheFeaturedGame) {
    OrvoLoadingScene::nextSceneName() = "   ";
    OrvoLoadingScene::showFeaturedGame() = true;
    engine::SceneManager::LoadScene(OrvoLoadingScene::LOADING_SCENE);
    // This frame brings the scene in and already clears the flag, but the loader starts only in
    // the next one. That gap is what lets the test attach a picture for the starting loader to
    // hide.
    world.Frame(kFrame);
    ASSERT_EQ(ActiveScene(), "LoadingScene");
    EXPECT_FALSE(OrvoLoadingScene::showFeaturedGame());
    // A featured-game picture placed before the loader starts.
    engine::Object* picture = world.CreateObject("FeaturedGame");
    Loader()->featuredGame = picture->AddComponent<engine::UiTexture>();
    world.Frame(kFrame);
    EXPECT_FALSE(picture->activeSelf());
    ASSERT_TRUE(RunUntil("Main"));
    EXPECT_EQ(world.activeScene()->buildIndex(), OrvoLoadingScene::MAIN_SCENE_BUILD_INDEX);
}

// With one scene in the list there is nothing to move on to, so the loader logs an error and stays
// where it is, with the bar at 0%. The 30 frames are one second of game time.
TEST_F(StartupChain, ABuildOfOneSceneLogsTheErrorAndStaysAtZero) {
    engine::Application::SetAssetsPath(ROTOR_TEST_DATA_DIR "/startup");
    // The error is expected, so it is kept out of the test output; the capture still receives it,
    // and TearDown turns the echo on again.
    engine::Log::SetEchoToStderr(false);
    engine::LogCapture log;
    engine::SceneManager::LoadScene(0);
    for (int i = 0; i < 30; ++i) {
        world.Frame(kFrame);
    }
    // The text must match what the loader logs character for character, accents included; the two
    // literals are joined into one string by the compiler.
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                             "[VIDEVURAV ERROR] Cena (1) não encontrada... só existe "
                             "uma cena ativa no Build Settings!!"));
    EXPECT_EQ(ActiveScene(), "LoadingScene");
    // A missing loader has to stop the test here, as the next line reads through the pointer.
    ASSERT_NE(Loader(), nullptr);
    EXPECT_EQ(Loader()->percentage->text, "0%");
    EXPECT_EQ(world.FindObjectsOfType<game::VideVurav>().size(), 1u) << "a bare hub without its template";
}

struct PermissionCase {
    const char* name;
    bool status;
    const char* message;
    bool ask, settings, warning; // panels shown afterwards
    bool movesOn;                // "LoadingScene" is loaded
};

// A refusal shows the warning with one of two panels: the question again if asking is still
// possible, or the way to the settings if it is not. A grant shows none of the three and loads the
// next scene.
TEST_F(StartupChain, PermissionAnswersShowTheRightPanelOrMoveOn) {
    const std::vector<PermissionCase> cases = {
        {"granted", true, "PERMISSION_GRANTED", false, false, false, true},
        {"denied", false, "PERMISSION_DENIED", true, false, true, false},
        {"never ask again", false, "PERMISSION_FOREVER_DENIED", false, true, true, false},
    };
    for (const PermissionCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each answer gets its own world, so the scene loaded after the grant can't still be
        // active when a refusal is checked.
        engine::World run;
        engine::Object* first = run.CreateObject("OrvoAndroidPermissions");
        // Switched off, the component doesn't start a permission request of its own, and the
        // answer comes only from the direct call below.
        first->SetActive(false);
        auto* permissions = first->AddComponent<game::OrvoAndroidPermissions>();
        permissions->askPermissionDialog = run.CreateObject("AskPermission");
        permissions->openSettingsDialog = run.CreateObject("OpenSettings");
        permissions->warning = run.CreateObject("Warning");
        engine::LogCapture log;
        permissions->PermissionRequestCallback(c.status, c.message);
        EXPECT_TRUE(
            log.Contains(engine::LogLevel::Info, std::string("PermissionRequestCallback: ") + c.message));
        // The panels are checked before the frame runs, because after a grant that frame carries
        // out the load and replaces the scene. The test never hides a panel itself, so a hidden
        // one was hidden by the callback.
        EXPECT_EQ(permissions->askPermissionDialog->activeSelf(), c.ask);
        EXPECT_EQ(permissions->openSettingsDialog->activeSelf(), c.settings);
        EXPECT_EQ(permissions->warning->activeSelf(), c.warning);
        run.Frame(kFrame);
        // The world has no active scene after a refusal, so the pointer is tested before the name
        // is read.
        EXPECT_EQ(run.activeScene() && run.activeScene()->name() == "LoadingScene", c.movesOn);
    }
}

} // namespace
