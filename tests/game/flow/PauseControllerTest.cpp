// The pause menu on a copy of the flight HUD over a helicopter in the air: the stored control scheme at the
// start, freezing and resuming, the steering switch with its calibration step, the level-assist switch of the
// steering in use, and the keys that open it.

#include "game/flow/PauseController.h"

#include "engine/audio/AudioListener.h"
#include "engine/core/Application.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/data/InputAxes.h"
#include "engine/data/Resources.h"
#include "engine/data/Settings.h"
#include "game/common/TouchClaims.h"
#include "game/controls/JoystickManche.h"
#include "game/controls/LevelAssist.h"
#include "game/missions/SetaPointToMission.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {

using game::PauseController;

// Runs the pause menu of the HUD template in a real world and checks what it shows, stores and
// freezes. A test stores a control scheme, then calls Fly, which sets the platform, loads the
// helicopter and makes the HUD; the order matters because the menu applies the stored values as it
// starts. It then opens the menu by a static call or a key and works it through the methods its
// buttons stand for. Pause, steering flag, platform and screen size outlive a test, so TearDown
// resets them.
constexpr float kFrame = 1.0f / 30;

class PauseMenu : public ::testing::Test {
protected:
    void SetUp() override {
        // The settings go to a directory named after the test, so tests run side by side don't
        // share a file. A parameterised name contains a slash, as in
        // AppliesTheStoredControlScheme/TiltStoredOnAPhoneHidesTheStick, so create_directories has
        // one more level to make.
        dataDir = std::filesystem::temp_directory_path() /
                  ("rotorcity-pause-" +
                   std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::create_directories(dataDir);
        engine::Settings::SetDataDir(dataDir.string());
        engine::Settings::DeleteAll();
        engine::Application::SetAssetsPath(ROTOR_ASSETS_DIR);
        engine::Screen::SetSize(1280, 720);
        game::TouchClaims::ReleaseAll();
    }
    void TearDown() override {
        // Some tests end with the menu open; time and sound would stay stopped for the next one.
        PauseController::setPause(false);
        engine::Application::SetPlatform(engine::RuntimePlatform::Headless);
        game::JoystickManche::usingAccelerometer() = true;
        engine::Screen::SetSize(480, 320);
        engine::Settings::SetDataDir("");
        std::filesystem::remove_all(dataDir);
    }

    // A Bell206 in the air and a copy of the HUD, on a phone or the desktop.
    void Fly(bool phone) {
        // The platform goes first, as the starting menu depends on it for the stick, the control
        // switch and the assist it shows.
        engine::Application::SetPlatform(phone ? engine::RuntimePlatform::Android
                                               : engine::RuntimePlatform::Headless);
        ASSERT_GT(engine::LoadInputAxes(world), 0);
        std::string error;
        engine::Object* heli = engine::Resources::LoadTemplate("Helicopter/Bell206", &error);
        ASSERT_NE(heli, nullptr) << error;
        world.Instantiate(*heli, {0, 100, 0}, engine::Quat::Identity());
        NewHud();
    }
    // A fresh copy of the HUD in place of the last one, as the next flight makes.
    void NewHud() {
        if (hud) {
            // The frame lets the old HUD go before the new one is made, so that instance() below
            // finds the new menu.
            world.Destroy(hud);
            world.Frame(kFrame);
        }
        std::string error;
        engine::Object* made = engine::Resources::LoadTemplate("HUD", &error);
        ASSERT_NE(made, nullptr) << error;
        hud = world.Instantiate(*made);
        // 0.2 s is 6 frames, in which the new menu starts and applies the stored scheme before a
        // test looks at it.
        Run(0.2f);
        pause = PauseController::instance().Get();
        ASSERT_NE(pause, nullptr);
        ASSERT_TRUE(pause->pauseMenu && pause->buttonCalibrateAccelerometerAndResume && pause->mancheBkg &&
                    pause->mancheLever && pause->labelAccelerometer && pause->labelVirtualJoystick &&
                    pause->seta && pause->minimap && pause->controlChoice && pause->labelLevelAssist &&
                    pause->levelAssistState)
            << "every part of the pause menu is wired";
    }
    void Run(float seconds) {
        // Adding a half rounds to the nearest frame, so a quotient just under 6 still gives 6.
        // Frames run while the game is frozen too: Run(1) is 30 frames even at time scale 0.
        for (int i = 0, n = static_cast<int>(seconds / kFrame + 0.5f); i < n; ++i) {
            world.Frame(kFrame);
        }
    }
    void Press(const std::string& key) {
        // One frame down and one frame up, so a second Press is a new press and not a key still
        // held.
        world.input().QueueKey(key, true);
        world.Frame(kFrame);
        world.input().QueueKey(key, false);
        world.Frame(kFrame);
    }
    bool StickShown() const { return pause->mancheBkg->enabled() && pause->mancheLever->enabled(); }
    bool MenuOpen() const { return pause->pauseMenu->activeSelf(); }
    bool CalibrateShown() const { return pause->buttonCalibrateAccelerometerAndResume->activeSelf(); }
    // The level assist as the menu shows it: lit and "ON", or unlit and "OFF".
    bool AssistShownOn() const {
        // Reads the light and checks the text against it, so a call also fails the test when the
        // two disagree.
        const bool lit = pause->labelLevelAssist->enabled();
        EXPECT_EQ(pause->levelAssistState->text, lit ? "ON" : "OFF");
        return lit;
    }

    std::filesystem::path dataDir;
    engine::World world;
    engine::Object* hud = nullptr;
    // Good until the next NewHud, which replaces the HUD and looks the menu up again.
    PauseController* pause = nullptr;
};

// One row of the start table. tilt and stickShown are separate because on the desktop the flag
// stays at tilt while the stick is shown.
struct Start {
    const char* name; // reads as a sentence
    bool phone;
    int stored;      // "CONTROLLER_TYPE", or -1 for nothing stored
    bool tilt;       // tilt control chosen
    bool stickShown; // the on-screen stick is on screen
};
// Printed by its name in test listings.
void PrintTo(const Start& c, std::ostream* os) {
    *os << c.name;
}

class PauseMenuStart : public PauseMenu, public ::testing::WithParamInterface<Start> {};

TEST_P(PauseMenuStart, AppliesTheStoredControlScheme) {
    // -1 leaves the key absent, a different case from a stored 0 even though both end in tilt on a
    // phone.
    if (GetParam().stored >= 0) {
        engine::Settings::SetInt(PauseController::CONTROLLER_TYPE, GetParam().stored);
    }
    // Starts from the opposite of the expected value, so the check fails unless the menu sets the
    // flag itself: where tilt is expected, it begins as false.
    game::JoystickManche::usingAccelerometer() = !GetParam().tilt;
    Fly(GetParam().phone);
    EXPECT_EQ(game::JoystickManche::usingAccelerometer(), GetParam().tilt);
    EXPECT_EQ(StickShown(), GetParam().stickShown);
    EXPECT_EQ(pause->labelAccelerometer->enabled(), GetParam().tilt);
    EXPECT_EQ(pause->labelVirtualJoystick->enabled(), !GetParam().tilt);
    EXPECT_EQ(pause->controlChoice->activeSelf(), GetParam().phone) << "the switch is offered on phones only";
    EXPECT_FALSE(MenuOpen());
    EXPECT_FALSE(CalibrateShown());
    if (GetParam().phone) {
        // The finger goes down in the middle of the stick's picture, hidden or not, to show that a
        // hidden stick's area is dead.
        const engine::Rect area = pause->mancheBkg->GetScreenRect();
        world.input().QueueTouch(0, {area.x + area.width / 2, area.y + area.height / 2},
                                 engine::TouchPhase::Began);
        world.Frame(kFrame);
        EXPECT_EQ(game::TouchClaims::AnyClaimed(), GetParam().stickShown) << "a hidden stick takes no finger";
    }
}

// In the stored value 1 is the stick and 0 is tilt. The row names become part of the test names,
// so they must be unique and without spaces.
INSTANTIATE_TEST_SUITE_P(
    Schemes, PauseMenuStart,
    ::testing::Values(Start{"NothingStoredOnAPhoneIsTiltWithTheStickHidden", true, -1, true, false},
                      Start{"TheStickStoredOnAPhoneShowsIt", true, 1, false, true},
                      Start{"TiltStoredOnAPhoneHidesTheStick", true, 0, true, false},
                      Start{"OnTheDesktopTheStickStaysWhateverIsStored", false, -1, true, true}),
    [](const ::testing::TestParamInfo<Start>& info) { return std::string(info.param.name); });

// Follows the whole way from stick to tilt: the switch stores the choice at once, resuming closes
// the menu but leaves time stopped, and recalibrate sets time and sound going.
TEST_F(PauseMenu, SwitchingToTiltHoldsTheGameFrozenUntilTheCalibrationIsConfirmed) {
    engine::Settings::SetInt(PauseController::CONTROLLER_TYPE, 1);
    Fly(true);
    PauseController::EnablePause();
    EXPECT_TRUE(MenuOpen());
    EXPECT_EQ(engine::Time::timeScale(), 0);
    EXPECT_TRUE(engine::AudioListener::pause);
    // The stick is hidden while paused although it is the steering in use; after resuming it stays
    // hidden because tilt has taken over.
    EXPECT_FALSE(StickShown());
    EXPECT_FALSE(pause->seta->gameObject().activeSelf()) << "the arrow hides while paused";
    EXPECT_FALSE(pause->minimap->activeSelf());
    pause->changeControl();
    EXPECT_TRUE(game::JoystickManche::usingAccelerometer());
    EXPECT_EQ(engine::Settings::GetInt(PauseController::CONTROLLER_TYPE, -1), 0);
    EXPECT_TRUE(std::filesystem::exists(engine::Settings::filePath())) << "the choice is flushed to disk";
    pause->resumeGame();
    EXPECT_FALSE(MenuOpen());
    EXPECT_TRUE(CalibrateShown());
    EXPECT_FALSE(StickShown());
    EXPECT_TRUE(pause->seta->gameObject().activeSelf());
    EXPECT_TRUE(pause->minimap->activeSelf());
    Run(1);
    EXPECT_EQ(engine::Time::timeScale(), 0) << "still frozen";
    pause->recalibrate();
    EXPECT_FALSE(CalibrateShown());
    EXPECT_EQ(engine::Time::timeScale(), 1);
    EXPECT_FALSE(engine::AudioListener::pause);
}

// The second switch takes back the calibration the first one called for, so resuming releases the
// game directly. The stored value goes from 1 to 0 and ends at 1 again.
TEST_F(PauseMenu, SwitchingToTiltAndBackToTheStickAsksForNoCalibration) {
    engine::Settings::SetInt(PauseController::CONTROLLER_TYPE, 1);
    Fly(true);
    PauseController::EnablePause();
    pause->changeControl();
    pause->changeControl();
    pause->resumeGame();
    EXPECT_FALSE(CalibrateShown());
    EXPECT_EQ(engine::Time::timeScale(), 1);
    EXPECT_TRUE(StickShown());
    EXPECT_FALSE(game::JoystickManche::usingAccelerometer());
    EXPECT_EQ(engine::Settings::GetInt(PauseController::CONTROLLER_TYPE, -1), 1);
}

struct Assist {
    const char* name; // reads as a sentence
    bool phone;
    int stored;                       // "CONTROLLER_TYPE"
    game::LevelAssist::Scheme scheme; // the steering whose switch the menu shows
};
// Printed by its name in test listings.
void PrintTo(const Assist& c, std::ostream* os) {
    *os << c.name;
}

class PauseMenuAssist : public PauseMenu, public ::testing::WithParamInterface<Assist> {};

TEST_P(PauseMenuAssist, TheSwitchFlipsTheSteeringInUseAndIsShownAgainAfterARestart) {
    using game::LevelAssist;
    engine::Settings::SetInt(PauseController::CONTROLLER_TYPE, GetParam().stored);
    Fly(GetParam().phone);
    // Read, not assumed, so the checks below hold whichever way the default goes.
    const bool before = LevelAssist::IsOn(GetParam().scheme);
    EXPECT_EQ(AssistShownOn(), before);
    PauseController::EnablePause();
    pause->changeLevelAssist();
    EXPECT_EQ(AssistShownOn(), !before);
    // The settings began empty, so a key exists just for a scheme that was written: the other two
    // must have none.
    for (const LevelAssist::Scheme other :
         {LevelAssist::Scheme::desktop, LevelAssist::Scheme::tilt, LevelAssist::Scheme::pad}) {
        EXPECT_EQ(engine::Settings::HasKey(LevelAssist::Key(other)), other == GetParam().scheme)
            << LevelAssist::Key(other) << ": only the steering in use is switched";
    }
    engine::Settings::SetDataDir(dataDir.string()); // forgets the values: they are read from disk again
    EXPECT_EQ(LevelAssist::IsOn(GetParam().scheme), !before) << "flushed to disk";
    NewHud();
    EXPECT_EQ(AssistShownOn(), !before) << "shown by the next flight's menu";
}

// The platform decides first, then the stored type: 0 gives the keyboard's assist on the desktop
// and tilt's on a phone.
INSTANTIATE_TEST_SUITE_P(
    Schemes, PauseMenuAssist,
    ::testing::Values(Assist{"OnTheDesktopTheKeyboardsAssist", false, 0, game::LevelAssist::Scheme::desktop},
                      Assist{"OnAPhoneInTiltTheTiltAssist", true, 0, game::LevelAssist::Scheme::tilt},
                      Assist{"OnAPhoneWithTheStickTheStickAssist", true, 1, game::LevelAssist::Scheme::pad}),
    [](const ::testing::TestParamInfo<Assist>& info) { return std::string(info.param.name); });

TEST_F(PauseMenu, TheControlSwitchShowsTheAssistOfTheSchemeItSwitchesTo) {
    using game::LevelAssist;
    engine::Settings::SetInt(PauseController::CONTROLLER_TYPE, 1);
    // With the stick's assist on and tilt's left at its default, the one label tells which scheme
    // it is showing.
    LevelAssist::Set(LevelAssist::Scheme::pad, true);
    Fly(true);
    EXPECT_TRUE(AssistShownOn()) << "the stick's";
    PauseController::EnablePause();
    pause->changeControl();
    EXPECT_FALSE(AssistShownOn()) << "tilt's, off by default";
    // Turns tilt's assist on. Had it flipped the stick's instead, the label would read OFF after
    // the switch back.
    pause->changeLevelAssist();
    pause->changeControl();
    EXPECT_TRUE(AssistShownOn()) << "the stick's again";
    EXPECT_TRUE(LevelAssist::IsOn(LevelAssist::Scheme::tilt));
}

// The two results are separate because P freezes the game without opening the menu.
struct Key {
    const char* name; // reads as a sentence
    bool phone;
    const char* key;
    bool opensMenu; // the menu opens (and the game freezes)
    bool freezes;   // the game freezes
};
// Printed by its name in test listings.
void PrintTo(const Key& c, std::ostream* os) {
    *os << c.name;
}

class PauseMenuKeys : public PauseMenu, public ::testing::WithParamInterface<Key> {};

TEST_P(PauseMenuKeys, APressActsAndASecondUndoesIt) {
    Fly(GetParam().phone);
    Press(GetParam().key);
    EXPECT_EQ(MenuOpen(), GetParam().opensMenu);
    EXPECT_EQ(engine::Time::timeScale() == 0, GetParam().freezes);
    EXPECT_EQ(PauseController::isPaused(), GetParam().freezes);
    Press(GetParam().key);
    EXPECT_FALSE(MenuOpen());
    EXPECT_EQ(engine::Time::timeScale(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, PauseMenuKeys,
    ::testing::Values(Key{"EscapeOnTheDesktopOpensTheMenu", false, "escape", true, true},
                      Key{"EscapeOnAPhoneIsLeftToTheBackKey", true, "escape", false, false},
                      Key{"AControllersStartButtonOpensTheMenu", false, "joystick button 6", true, true},
                      Key{"PFreezesWithoutTheMenu", false, "p", false, true}),
    [](const ::testing::TestParamInfo<Key>& info) { return std::string(info.param.name); });

} // namespace
