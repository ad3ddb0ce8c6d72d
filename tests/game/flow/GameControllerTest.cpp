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
#include "engine/data/Resources.h"
#include "engine/data/SceneManager.h"
#include "engine/data/Settings.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/FadeOverlay.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiImage.h"
#include "game/catalogue/CustomAircraftController.h"
#include "game/flight/ChopperController.h"
#include "game/flow/LiveryPicker.h"
#include "game/flow/PauseController.h"
#include "game/flow/ScreenFade.h"
#include "game/missions/MissionCreator.h"
#include "game/world/AudioCity.h"

#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

using game::GameController;
using game::GameStatus;

// Loads the real main scene into a world for each test and steps it at 30 frames per second,
// mostly through the Load helper. The tests then act as the player does, by delivering button
// messages or calling the controller, and read the result from the scene, the stored settings and
// the log. Changes of state need a frame or more to take effect, and fades need their full time,
// so the length of each run matters. Settings, platform, quit request and the controller instance
// are shared by the whole process, which is why the fixture resets what it can around each test.
constexpr float kFrame = 1.0f / 30;

// Tests that do not call Load have an empty world and a null controller, and work with objects or
// worlds they make themselves.
class MainScene : public ::testing::Test {
protected:
    void SetUp() override {
        // The seed and the test's name make the folder, so tests do not read each other's
        // settings.
        dataDir = std::filesystem::temp_directory_path() /
                  ("rotorcity-flow-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                   "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dataDir);
        engine::Application::SetAssetsPath(ROTOR_ASSETS_DIR);
        engine::Application::ResetQuit();
        engine::Settings::SetDataDir(dataDir.string());
        // With no stored values the game behaves as on its first start. A test that needs a stored
        // value must set it after this and before Load.
        engine::Settings::DeleteAll();
    }
    void TearDown() override {
        // The platform and the quit request outlive the world, so a test that changes them would
        // otherwise affect the next one.
        engine::Application::SetPlatform(engine::RuntimePlatform::Headless);
        engine::Application::ResetQuit();
        engine::Settings::SetDataDir("");
        std::filesystem::remove_all(dataDir);
    }

    // Loads the main scene, gives its two looping sources a clip, and runs the first frame of the scene.
    void Load() {
        engine::SceneManager::LoadScene("Main");
        world.Frame(kFrame);
        controller = GameController::instance().Get();
        // A failure here leaves Load but not the test that called it, which goes on with a null
        // controller.
        ASSERT_NE(controller, nullptr);
        // One second of mono sound, 22050 samples at 22050 Hz. A source needs a clip to play, and
        // ExpectState checks which of the two sources is playing.
        auto tone = engine::AudioClip::Create("tone", std::vector<int16_t>(22050, 1000), 1, 22050);
        controller->GetComponent<engine::AudioSource>()->clip = tone;
        world.FindObjectOfType<game::AudioCity>()->traffic->clip = tone;
        world.Frame(kFrame);
    }

    void Run(float seconds) {
        // Rounds to a whole number of frames instead of adding up time: 0.2 s is 6 frames and 1.1
        // s is 33, whatever the division leaves as a remainder.
        for (int i = 0, n = static_cast<int>(std::lround(seconds / kFrame)); i < n; ++i) {
            world.Frame(kFrame);
        }
    }

    // The state of every item of the switch table, as the scene shows it now.
    void ExpectState(GameStatus status) {
        // Each check below follows from this one flag, so the menu state is tested as the exact
        // opposite of the flight state, not as a separate list.
        bool flying = status == GameStatus::game_play;
        EXPECT_EQ(controller->gameStatus, status);
        EXPECT_EQ(controller->aircraftMenu->activeSelf(), !flying);
        EXPECT_EQ(controller->mainMenuRoot->activeSelf(), !flying);
        EXPECT_EQ(controller->hideShadow->GetComponent<engine::MeshRenderer>()->enabled(), flying);
        EXPECT_EQ(world.Find("HUD(Clone)") != nullptr, flying);
        EXPECT_EQ(controller->hudInstance.Get() != nullptr, flying);
        // The same two cameras swap roles. The listener must move with the live one, and the count
        // below makes sure that no third object has one.
        engine::Object* live = flying ? controller->cameraGamePlay.Get() : controller->cameraMenu.Get();
        engine::Object* idle = flying ? controller->cameraMenu.Get() : controller->cameraGamePlay.Get();
        EXPECT_TRUE(live->activeInHierarchy());
        EXPECT_FALSE(idle->activeInHierarchy());
        EXPECT_NE(live->GetComponent<engine::AudioListener>(), nullptr);
        EXPECT_EQ(idle->GetComponent<engine::AudioListener>(), nullptr);
        EXPECT_EQ(world.FindObjectsOfType<engine::AudioListener>().size(), 1u);
        EXPECT_EQ(world.FindObjectOfType<game::AudioCity>()->traffic->isPlaying(), flying);
        // Music and city traffic exclude each other: music plays in the menu, traffic in flight.
        auto* music = controller->GetComponent<engine::AudioSource>();
        EXPECT_EQ(music->isPlaying(), !flying);
        EXPECT_TRUE(music->loop);
        EXPECT_EQ(engine::Time::timeScale(), 1);
        // In the menu this lookup must find nothing, so the aircraft on display in the hangar must
        // not answer to the tag of the one that is flown.
        EXPECT_EQ(world.FindWithTag("Helicopter") != nullptr, flying);
    }

    // Clicks a button as the UI does: its message, from the button.
    void Click(const std::string& name) {
        engine::Object* button = world.Find(name);
        ASSERT_NE(button, nullptr) << name;
        // Delivers at once without running a frame, so a test can look at the immediate effect
        // before the next update.
        button->GetComponent<engine::UiButtonMessage>()->message.Deliver(*button);
    }
    // Clicks an aircraft on the main bar and waits for the selection fade to clear.
    void Pick(const std::string& id) {
        Click(id + "_button");
        Run(1);
    }
    // True while the main-bar button of an aircraft has its selection frame lit.
    bool Lit(const std::string& id) {
        // Follows the button's child without null checks, so the main bar must already be built.
        return world.Find(id + "_button")
            ->transform()
            .Find("SpriteSelected")
            ->gameObject()
            .GetComponent<engine::UiSprite>()
            ->enabled();
    }
    // The helipad a hangar aircraft stands on (on its PivotHelipad); empty when parked.
    static std::string PadOf(const engine::Object* shown) {
        // The hierarchy is helipad, PivotHelipad, aircraft, so the pad's name is two levels up. A
        // null aircraft or another parent gives an empty name.
        const engine::Transform* stand = shown ? shown->transform().parent() : nullptr;
        return stand && stand->gameObject().name() == "PivotHelipad" ? stand->parent()->gameObject().name()
                                                                     : "";
    }
    // The hangar aircraft on display.
    engine::Object* Shown() { return controller->previousTerminalAircraft.aircraft.Get(); }

    std::filesystem::path dataDir;
    engine::World world;
    // Owned by the world. It is set by Load and stays null until then.
    GameController* controller = nullptr;
};

TEST_F(MainScene, SwitchesBetweenMenuAndFlightAsTheTableSays) {
    Load();
    ExpectState(GameStatus::main_menu);

    controller->OnButtonFlyNowClicked();
    world.Frame(kFrame);
    ExpectState(GameStatus::game_play);
    EXPECT_TRUE(std::filesystem::exists(engine::Settings::filePath())) << "Fly Now writes the settings";

    // Going back takes longer than setting off: the test allows six frames here, where Fly Now
    // gets one.
    world.FindObjectOfType<game::MissionCreator>()->backToMenu();
    Run(0.2f);
    ExpectState(GameStatus::main_menu);
    // The flight camera must hang on nothing once the flight is over, as the helicopter is gone by
    // then and the camera is needed for the next one.
    EXPECT_EQ(controller->cameraGamePlay->transform().parent(), nullptr);

    // A second flight shows that the way back left everything in place for another start.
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
    // The choice is stored at once, but the frame around the button lights up only after the delay
    // that the next run covers.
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
        // Set before the scene is loaded, and each platform gets a new world, so the menu is built
        // under the platform being tested. Headless counts as desktop here.
        engine::Application::SetPlatform(platform);
        engine::World scene;
        engine::SceneManager::LoadScene("Main");
        scene.Frame(kFrame);
        scene.Frame(kFrame);
        EXPECT_EQ(GameController::instance()->buttonQuit->activeSelf(), shown)
            << "platform " << static_cast<int>(platform);
    }
}

TEST_F(MainScene, BackKeyQuitsInTheMenuAndTogglesThePauseMenuInFlight) {
    Load();
    controller->OnButtonFlyNowClicked();
    world.Frame(kFrame);
    // The pause menu is inactive at the start of a flight, so a plain Find is not enough.
    engine::Object* pauseMenu = world.FindIncludingInactive("PauseMenu");
    ASSERT_NE(pauseMenu, nullptr);

    // No frame runs between the two presses, so pausing and resuming must both take effect within
    // the message itself.
    controller->gameObject().SendMessage("OnBackButtonPressed");
    EXPECT_FALSE(engine::Application::quitRequested());
    EXPECT_TRUE(pauseMenu->activeSelf());
    EXPECT_TRUE(game::PauseController::isPaused());
    EXPECT_EQ(engine::Time::timeScale(), 0);
    controller->gameObject().SendMessage("OnBackButtonPressed");
    EXPECT_FALSE(pauseMenu->activeSelf());
    EXPECT_EQ(engine::Time::timeScale(), 1);

    // The same key now has to quit, which shows that its meaning follows the game state and not
    // how often it was pressed.
    world.FindObjectOfType<game::MissionCreator>()->backToMenu();
    Run(0.2f);
    controller->gameObject().SendMessage("OnBackButtonPressed");
    EXPECT_TRUE(engine::Application::quitRequested());
}

// A controller whose scene wires nothing names what is missing and still switches back and forth.
TEST_F(MainScene, MissingWiringIsNamedAndSkipped) {
    engine::LogCapture log;
    // The errors are expected, so they are kept off the console while the capture still collects
    // them. Echo is switched on again before the checks, so that it is not left off for later
    // tests.
    engine::Log::SetEchoToStderr(false);
    auto* bare = world.CreateObject("Bare")->AddComponent<GameController>();
    world.Frame(kFrame);
    engine::Log::SetEchoToStderr(true);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "GameController on \"Bare\": cameraMenu is not set"));
    // The exact count fails when a reference is added to or dropped from the controller's check,
    // and has to be adjusted along with it.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 11);
    // With nothing wired, both switches must skip the missing objects and still change the state.
    bare->OnButtonFlyNowClicked();
    world.Frame(kFrame);
    EXPECT_EQ(bare->gameStatus, GameStatus::game_play);
    bare->SetGameStatus(GameStatus::main_menu);
    world.Frame(kFrame);
    EXPECT_EQ(bare->gameStatus, GameStatus::main_menu);
}

TEST_F(MainScene, QuitButtonLogsAndQuits) {
    Load();
    // Starts after Load, so the messages of the scene's start are not searched.
    engine::LogCapture log;
    controller->OnButtonQuitClicked();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "PRESSED QUIT"));
    EXPECT_TRUE(engine::Application::quitRequested());
}

// Fly Now darkens the screen to 0.7 over 0.3 s and clears it over 0.4 s while the flight begins.
TEST_F(MainScene, FlyNowFadesTheCameraOverTheStartOfTheFlight) {
    Load();
    controller->OnButtonFlyNowClicked();
    // Nine frames, which ends at the darkest point. At 0.5 s the clearing is half done, about 0.35
    // if it is linear and in any case below 0.6, and at 0.8 s the 0.7 s of both parts are over.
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
    // The overlay object appears with the first camera fade, so finding none proves that no fade
    // was started. The white fade of the first start is a separate ScreenFade and does not count.
    EXPECT_EQ(engine::FadeOverlay::Find(world), nullptr) << "the same aircraft again: no slide";

    controller->PrepareToSelectAircraft("Apache", false);
    float leftmost = home.x;
    float darkest = 0;
    // One second covers the way out and back. The extremes are collected frame by frame because
    // both position and opacity have returned to their start by the end.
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
    // Called on the class without an instance, so what to fly comes from the stored choice, here
    // the first start's default.
    GameController::FlyNow();
    Run(0.5f);
    engine::Object* heli = world.FindWithTag("Helicopter");
    ASSERT_NE(heli, nullptr);
    EXPECT_EQ(heli->name(), "Bell47(Clone)");
    engine::Vec3 pad = world.Find("City/Helipad01")->transform().position();
    // Half a second after the start the helicopter must still rest on the pad it was spawned on,
    // which the landed flag confirms.
    EXPECT_LT((heli->transform().position() - pad).Length(), 0.1f);
    EXPECT_TRUE(game::ChopperController::isLanded());
}

// The first start: white at once, the stored (here the default) aircraft selected behind it, clearing in 67
// draws of the overlay.
TEST_F(MainScene, TheFirstStartClearsFromWhiteWithBell47OnItsPad) {
    Load();
    auto* fade = game::ScreenFade::instance().Get();
    ASSERT_NE(fade, nullptr);
    // Despite its name this status is the one in which the white clears; fade_in is the one that a
    // pick starts.
    EXPECT_EQ(fade->status, game::ScreenFade::Status::fade_out);
    EXPECT_EQ(PadOf(Shown()), "Helipad01") << "Bell47 mission 0 starts on the plaza";
    EXPECT_EQ(controller->cameraAnimatorPivot->transform().parent()->gameObject().name(), "Helipad01");
    EXPECT_EQ(controller->lableAircraftName->text, "Bell 47");
    // At 30 frames per second 67 draws take about 2.2 s. Tests that need an idle fade first must
    // wait at least that long.
    Run(67 * kFrame);
    EXPECT_EQ(fade->status, game::ScreenFade::Status::idle);
}

// A pick switches the aircraft at once and again behind the white fade; only another aircraft than the one
// prepared slides the info container.
TEST_F(MainScene, PickingThePreparedAircraftFadesWithoutTheSlideAndAnotherSlides) {
    Load();
    // Waits out the first start's white fade, about 2.2 s, so that the status checked after each
    // click comes from that click.
    Run(3);
    const engine::Vec3 home = controller->Container->transform().position();
    struct Case {
        const char* id;
        bool slides;
    };
    // The order matters, as each case starts from the aircraft the one before it prepared: Bell47
    // is there from the first start, Apache is new, and then Apache is no longer new.
    for (const Case& c : {Case{"Bell47", false}, Case{"Apache", true}, Case{"Apache", false}}) {
        Click(std::string(c.id) + "_button");
        EXPECT_EQ(game::ScreenFade::instance()->status, game::ScreenFade::Status::fade_in) << c.id;
        EXPECT_EQ(controller->nextPrefabName, c.id);
        float leftmost = home.x;
        for (int i = 0; i < 30; ++i) {
            world.Frame(kFrame);
            leftmost = std::min(leftmost, controller->Container->transform().position().x);
        }
        // A full slide goes 2 units left and none goes 0, so a limit of 1 tells them apart
        // clearly.
        EXPECT_EQ(leftmost < home.x - 1, c.slides) << c.id;
        EXPECT_EQ(game::ScreenFade::instance()->status, game::ScreenFade::Status::idle) << c.id;
        EXPECT_EQ(engine::Settings::GetString(GameController::LAST_SELECTED_AIRCRAFT), c.id);
        EXPECT_TRUE(Lit(c.id)) << c.id;
    }
    // The frame must have moved on to Apache, not merely been added there.
    EXPECT_FALSE(Lit("Bell47"));
}

// Every aircraft of the list can be chosen: its hangar model stands on its first mission's start pad, the
// other models are parked, its eleven missions are listed and its own label shows.
TEST_F(MainScene, EveryAircraftOfTheMainBarCanBeChosen) {
    Load();
    struct Case {
        const char* id;
        const char* hangar; // the display model
        const char* name;   // the label's text
        bool weapons, faster;
    };
    // Adding an aircraft to the game means a row here, and also new numbers for the main bar's 7
    // buttons and the 6 parked models below.
    const Case cases[] = {{"Bell47", "BELL47", "Bell 47", false, false},
                          {"Bell206", "BELL206", "Bell 206", false, false},
                          {"Bell407", "BELL407", "Bell 407", false, false},
                          {"Apache", "APACHE", "Apache", true, false},
                          {"Dolphin", "DOLPHIN", "Dolphin", false, false},
                          {"ORVO916", "ORVO916", "ORVO 916", false, false},
                          {"UFO", "UFO", "UFO", false, true}};
    EXPECT_EQ(controller->mainBarGrid->transform().childCount(), 7);
    for (const Case& c : cases) {
        Pick(c.id);
        ASSERT_EQ(controller->arrayOfMissions.size(), 11u) << c.id;
        engine::Object* shown = Shown();
        ASSERT_NE(shown, nullptr) << c.id;
        EXPECT_EQ(shown->name(), c.hangar);
        EXPECT_NE(shown->GetComponentInChildren<engine::MeshRenderer>(), nullptr) << "the display model";
        // The pad is taken from the aircraft's own first mission and not from a fixed name, as the
        // start may differ from one aircraft to the next.
        EXPECT_EQ(PadOf(shown), controller->arrayOfMissions[0].aeroportoInicial) << c.id;
        EXPECT_EQ(controller->lableAircraftName->text, c.name);
        EXPECT_EQ(controller->labelWeaponIncluded->activeSelf(), c.weapons) << c.id;
        EXPECT_EQ(controller->labelFaster->activeSelf(), c.faster) << c.id;
        // Counts what stands on the pivots of all helipads, so a model left behind by an earlier
        // pick is noticed. The menu camera's pivot hangs on the pad itself and is not counted.
        int onPads = 0;
        for (const engine::Ref<engine::Object>& pad : controller->missionCreator->helipoints) {
            onPads += pad->transform().Find("PivotHelipad")->childCount();
        }
        EXPECT_EQ(onPads, 1) << "only " << c.hangar << " stands on a pad";
        // Seven aircraft less the one on show leaves six below the menu object.
        EXPECT_EQ(controller->aircraftMenu->transform().childCount(), 6) << "the others wait parked";
    }
}

// The eleventh mission (index 10) is logged when the aircraft moves, and a mission click moves the hangar
// aircraft and the menu camera to that mission's start pad.
TEST_F(MainScene, TheSelectedMissionsStartPadCarriesTheAircraftAndTheCamera) {
    // Stored before Load, so that the first selection already uses it. The capture is also opened
    // first, as the number is logged during loading.
    engine::Settings::SetInt(GameController::MISSION_INDEX, 10);
    engine::LogCapture log;
    Load();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "10"));
    EXPECT_EQ(PadOf(Shown()), controller->arrayOfMissions[10].aeroportoInicial);
    // The missions go up, down to the first and up again, so a start pad that was merely kept from
    // the last click would be noticed wherever the pads differ.
    for (int mission : {3, 0, 7}) {
        Click("Bell47_" + std::to_string(mission));
        const std::string& pad = controller->arrayOfMissions[static_cast<size_t>(mission)].aeroportoInicial;
        EXPECT_EQ(PadOf(Shown()), pad) << "mission " << mission;
        // No frame has run since the click, so aircraft and camera must both have moved within the
        // message.
        EXPECT_EQ(controller->cameraAnimatorPivot->transform().parent()->gameObject().name(), pad);
    }
}

// A settings file naming an aircraft that is not listed falls back to the first aircraft of the list.
TEST_F(MainScene, AStoredAircraftThatNamesNoAircraftFallsBackToTheFirstWithAWarning) {
    // Set after the fixture cleared the settings and before the scene reads them.
    engine::Settings::SetString(GameController::LAST_SELECTED_AIRCRAFT, "Concorde");
    engine::LogCapture log;
    Load();
    EXPECT_TRUE(
        log.Contains(engine::LogLevel::Warning,
                     "the stored aircraft \"Concorde\" is not in the aircraft list; choosing \"Bell47\""));
    // The unknown name is replaced in the settings too, so the warning does not come back at the
    // next start.
    EXPECT_EQ(engine::Settings::GetString(GameController::LAST_SELECTED_AIRCRAFT), "Bell47");
    EXPECT_EQ(controller->arrayOfMissions.size(), 11u);
    EXPECT_EQ(PadOf(Shown()), "Helipad01");
    Run(1.1f);
    EXPECT_TRUE(Lit("Bell47"));
}

// The livery arrows paint the shown aircraft at once; the choice is back after a restart.
TEST_F(MainScene, ALiveryPickedInTheHangarIsShownAtOnceAndSurvivesARestart) {
    // Takes the world as a parameter because the test uses two. It looks at the first material of
    // the hangar model's body, which is where the livery's texture goes.
    auto apachePaint = [](engine::World& w) {
        engine::Transform* body = w.Find("APACHE")->transform().Find("Body");
        return body->gameObject().GetComponent<engine::MeshRenderer>()->sharedMaterials[0]->mainTexture;
    };
    // Loads the texture each time it is asked for, so that the test holds no pointer across the
    // unloading between the two worlds.
    const auto desert = [] {
        return engine::Resources::Load<engine::Texture>("Helicopter/Apache/Apache_Desert");
    };
    {
        // The inner block ends the first world before the second begins, as a restart of the
        // program would.
        engine::World first;
        engine::SceneManager::LoadScene("Main");
        first.Frame(kFrame);
        first.Frame(kFrame);
        engine::Object* button = first.Find("Apache_button");
        button->GetComponent<engine::UiButtonMessage>()->message.Deliver(*button);
        first.Frame(kFrame);
        auto* picker = first.FindObjectOfType<game::LiveryPicker>();
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(picker->labelLivery->text, "Army Olive  1/3");
        // A click on the arrow goes from livery 1 of 3 to 2 of 3, and the paint is compared with
        // no frame in between.
        first.Find("MainMenu/Container/LiveryPicker/ButtonNext")
            ->GetComponent<engine::UiButtonMessage>()
            ->message.Deliver(*first.Find("MainMenu/Container/LiveryPicker/ButtonNext"));
        EXPECT_EQ(apachePaint(first), desert()) << "applied at once";
        EXPECT_EQ(picker->labelLivery->text, "Desert Camo  2/3");
        EXPECT_NE(picker->iconLivery->texture, nullptr);
        // Written out here because the values in memory are dropped below; without this the second
        // world would find the default livery.
        EXPECT_TRUE(engine::Settings::Save());
    }
    // Drops what the first world had loaded, so the second has to load and apply the livery
    // itself.
    engine::Resources::UnloadUnusedAssets();
    engine::Settings::SetDataDir(dataDir.string()); // forgets the values: they are read from disk again
    {
        engine::World second;
        engine::SceneManager::LoadScene("Main");
        second.Frame(kFrame);
        second.Frame(kFrame);
        // The stored number counts from 1, like the label: 2 stands for the "2/3" shown above.
        EXPECT_EQ(engine::Settings::GetInt("SAVED_TEXTUREApache"), 2);
        EXPECT_EQ(apachePaint(second), desert()) << "restored when the hangar starts";
    }
}

} // namespace
