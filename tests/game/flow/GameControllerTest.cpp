// The main scene from its data file, run through the world's frame loop: the two states of the game and the
// switches between them, the first start and the menu's requests.

#include "game/flow/GameController.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/data/SceneManager.h"
#include "engine/data/Settings.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/FadeOverlay.h"
#include "engine/ui/UiImage.h"
#include "game/flight/ChopperController.h"
#include "game/flow/PauseController.h"
#include "game/missions/MissionCreator.h"
#include "game/world/AudioCity.h"

#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

using game::GameController;
using game::GameStatus;

constexpr float kFrame = 1.0f / 30;

class MainScene : public ::testing::Test {
protected:
    void SetUp() override {
        dataDir = std::filesystem::temp_directory_path() /
                  ("rotorcity-flow-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                   "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dataDir);
        engine::Application::SetAssetsPath(ROTOR_ASSETS_DIR);
        engine::Application::ResetQuit();
        engine::Settings::SetDataDir(dataDir.string());
        engine::Settings::DeleteAll();
    }
    void TearDown() override {
        engine::Application::SetPlatform(engine::RuntimePlatform::Headless);
        engine::Application::ResetQuit();
        engine::Settings::SetDataDir("");
        std::filesystem::remove_all(dataDir);
    }

    // Loads the main scene, gives its two looping sources a clip, and runs the first frame of the scene.
    void Load() {
        engine::SceneManager::LoadScene("Main");
        world.Frame(kFrame);
        controller = GameController::instance.Get();
        ASSERT_NE(controller, nullptr);
        auto tone = engine::AudioClip::Create("tone", std::vector<int16_t>(22050, 1000), 1, 22050);
        controller->GetComponent<engine::AudioSource>()->clip = tone;
        world.FindObjectOfType<game::AudioCity>()->traffic->clip = tone;
        world.Frame(kFrame);
    }

    void Run(float seconds) {
        for (int i = 0, n = static_cast<int>(std::lround(seconds / kFrame)); i < n; ++i) {
            world.Frame(kFrame);
        }
    }

    // The state of every item of the switch table, as the scene shows it now.
    void ExpectState(GameStatus status) {
        bool flying = status == GameStatus::game_play;
        EXPECT_EQ(controller->gameStatus, status);
        EXPECT_EQ(controller->aircraftMenu->activeSelf(), !flying);
        EXPECT_EQ(controller->mainMenuRoot->activeSelf(), !flying);
        EXPECT_EQ(controller->hideShadow->GetComponent<engine::MeshRenderer>()->enabled(), flying);
        EXPECT_EQ(world.Find("HUD(Clone)") != nullptr, flying);
        EXPECT_EQ(controller->hudInstance.Get() != nullptr, flying);
        engine::Object* live = flying ? controller->cameraGamePlay.Get() : controller->cameraMenu.Get();
        engine::Object* idle = flying ? controller->cameraMenu.Get() : controller->cameraGamePlay.Get();
        EXPECT_TRUE(live->activeInHierarchy());
        EXPECT_FALSE(idle->activeInHierarchy());
        EXPECT_NE(live->GetComponent<engine::AudioListener>(), nullptr);
        EXPECT_EQ(idle->GetComponent<engine::AudioListener>(), nullptr);
        EXPECT_EQ(world.FindObjectsOfType<engine::AudioListener>().size(), 1u);
        EXPECT_EQ(world.FindObjectOfType<game::AudioCity>()->traffic->isPlaying(), flying);
        auto* music = controller->GetComponent<engine::AudioSource>();
        EXPECT_EQ(music->isPlaying(), !flying);
        EXPECT_TRUE(music->loop);
        EXPECT_EQ(engine::Time::timeScale(), 1);
        EXPECT_EQ(world.FindWithTag("Helicopter") != nullptr, flying);
    }

    std::filesystem::path dataDir;
    engine::World world;
    GameController* controller = nullptr;
};

TEST_F(MainScene, SwitchesBetweenMenuAndFlightAsTheTableSays) {
    Load();
    ExpectState(GameStatus::main_menu);

    controller->OnButtonFlyNowClicked();
    world.Frame(kFrame);
    ExpectState(GameStatus::game_play);
    EXPECT_TRUE(std::filesystem::exists(engine::Settings::filePath())) << "Fly Now writes the settings";

    world.FindObjectOfType<game::MissionCreator>()->backToMenu();
    Run(0.2f);
    ExpectState(GameStatus::main_menu);
    EXPECT_EQ(controller->cameraGamePlay->transform().parent(), nullptr);

    controller->OnButtonFlyNowClicked();
    world.Frame(kFrame);
    ExpectState(GameStatus::game_play);
}

TEST_F(MainScene, FirstStartSelectsBell47AndCentresTheMainBarOnIt) {
    Load();
    EXPECT_EQ(engine::Settings::GetString(GameController::LAST_SELECTED_AIRCRAFT), "Bell47");
    EXPECT_EQ(controller->GetLastSelectedAircraft(), "Bell47");
    engine::Object* button = world.Find("Bell47_button");
    ASSERT_NE(button, nullptr);
    auto* overlay = button->transform().Find("SpriteSelected")->gameObject().GetComponent<engine::UiSprite>();
    EXPECT_FALSE(overlay->enabled());
    Run(1.1f);
    EXPECT_TRUE(overlay->enabled());
    EXPECT_EQ(controller->lastSelectedOverlay.Get(), overlay);
}

TEST_F(MainScene, QuitButtonShowsOnDesktopOnly) {
    for (auto [platform, shown] : {std::pair{engine::RuntimePlatform::Android, false},
                                   std::pair{engine::RuntimePlatform::IPhonePlayer, false},
                                   std::pair{engine::RuntimePlatform::LinuxPlayer, true},
                                   std::pair{engine::RuntimePlatform::Headless, true}}) {
        engine::Application::SetPlatform(platform);
        engine::World scene;
        engine::SceneManager::LoadScene("Main");
        scene.Frame(kFrame);
        scene.Frame(kFrame);
        EXPECT_EQ(GameController::instance->buttonQuit->activeSelf(), shown)
            << "platform " << static_cast<int>(platform);
    }
}

TEST_F(MainScene, BackKeyQuitsInTheMenuAndTogglesThePauseMenuInFlight) {
    Load();
    controller->OnButtonFlyNowClicked();
    world.Frame(kFrame);
    engine::Object* pauseMenu = world.FindIncludingInactive("PauseMenu");
    ASSERT_NE(pauseMenu, nullptr);

    controller->gameObject().SendMessage("OnBackButtonPressed");
    EXPECT_FALSE(engine::Application::quitRequested());
    EXPECT_TRUE(pauseMenu->activeSelf());
    EXPECT_TRUE(game::PauseController::isPaused);
    EXPECT_EQ(engine::Time::timeScale(), 0);
    controller->gameObject().SendMessage("OnBackButtonPressed");
    EXPECT_FALSE(pauseMenu->activeSelf());
    EXPECT_EQ(engine::Time::timeScale(), 1);

    world.FindObjectOfType<game::MissionCreator>()->backToMenu();
    Run(0.2f);
    controller->gameObject().SendMessage("OnBackButtonPressed");
    EXPECT_TRUE(engine::Application::quitRequested());
}

// A controller whose scene wires nothing names what is missing and still switches back and forth.
TEST_F(MainScene, MissingWiringIsNamedAndSkipped) {
    engine::LogCapture log;
    engine::Log::SetEchoToStderr(false);
    auto* bare = world.CreateObject("Bare")->AddComponent<GameController>();
    world.Frame(kFrame);
    engine::Log::SetEchoToStderr(true);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "GameController on \"Bare\": cameraMenu is not set"));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 11);
    bare->OnButtonFlyNowClicked();
    world.Frame(kFrame);
    EXPECT_EQ(bare->gameStatus, GameStatus::game_play);
    bare->SetGameStatus(GameStatus::main_menu);
    world.Frame(kFrame);
    EXPECT_EQ(bare->gameStatus, GameStatus::main_menu);
}

TEST_F(MainScene, QuitButtonLogsAndQuits) {
    Load();
    engine::LogCapture log;
    controller->OnButtonQuitClicked();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "PRESSED QUIT"));
    EXPECT_TRUE(engine::Application::quitRequested());
}

// Fly Now darkens the screen to 0.7 over 0.3 s and clears it over 0.4 s while the flight begins.
TEST_F(MainScene, FlyNowFadesTheCameraOverTheStartOfTheFlight) {
    Load();
    controller->OnButtonFlyNowClicked();
    Run(0.3f);
    engine::FadeOverlay* overlay = engine::FadeOverlay::Find(world);
    ASSERT_NE(overlay, nullptr);
    EXPECT_NEAR(overlay->opacity, 0.7f, 0.03f);
    Run(0.2f);
    EXPECT_LT(overlay->opacity, 0.6f);
    Run(0.3f);
    EXPECT_EQ(overlay->opacity, 0);
}

// Picking another aircraft slides the info container 2 units left and back behind a half fade.
TEST_F(MainScene, AnotherAircraftSlidesTheContainerAndBack) {
    Load();
    engine::Vec3 home = controller->Container->transform().position();
    controller->PrepareToSelectAircraft("Bell47", false);
    Run(0.5f);
    EXPECT_EQ(engine::FadeOverlay::Find(world), nullptr) << "the same aircraft again: no slide";

    controller->PrepareToSelectAircraft("Apache", false);
    float leftmost = home.x;
    float darkest = 0;
    for (int i = 0; i < 30; ++i) {
        world.Frame(kFrame);
        leftmost = std::min(leftmost, controller->Container->transform().position().x);
        darkest = std::max(darkest, engine::FadeOverlay::Find(world)->opacity);
    }
    EXPECT_NEAR(leftmost, home.x - 2, 0.01f);
    EXPECT_NEAR(controller->Container->transform().position().x, home.x, 0.01f);
    EXPECT_NEAR(darkest, 0.5f, 0.01f);
    EXPECT_EQ(engine::FadeOverlay::Find(world)->opacity, 0);
}

TEST_F(MainScene, FlyNowSpawnsTheStoredAircraftOnTheStartHelipad) {
    Load();
    GameController::FlyNow();
    Run(0.5f);
    engine::Object* heli = world.FindWithTag("Helicopter");
    ASSERT_NE(heli, nullptr);
    EXPECT_EQ(heli->name(), "Bell47(Clone)");
    engine::Vec3 pad = world.Find("City/Helipad01")->transform().position();
    EXPECT_LT((heli->transform().position() - pad).Length(), 0.1f);
    EXPECT_TRUE(game::ChopperController::isLanded);
}

} // namespace
