// The collective slider: digit keys, the colour bar, the shared touch count, and the first-flight hints with
// their stored counter.

#include "game/controls/ThrottleController.h"

#include "engine/core/Application.h"
#include "engine/core/World.h"
#include "engine/data/InputAxes.h"
#include "engine/data/Settings.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRoot.h"
#include "engine/ui/UiSlider.h"
#include "game/controls/JoystickController.h"
#include "game/flight/Aircraft.h"
#include "game/flight/ChopperController.h"
#include "game/support/ParamNames.h"

#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

using game::ThrottleController;

constexpr float kFrame = 0.02f; // one frame, one physics step, s

// Each test builds a HUD, usually adds a helicopter, and runs frames so that the parts find each
// other. A slider change, a digit key or a game controller then sets the throttle, which is
// followed to the flight model's motorInputNext. The hint tests watch the ghost marker, the tilt
// icon and the stored counter against the clock instead.
class Throttle : public ::testing::Test {
protected:
    void SetUp() override {
        // The directory carries the test's name, so tests running side by side do not share the
        // hint counter. A parameterised test's name contains a slash, which makes a nested path
        // and needs create_directories.
        dataDir = std::filesystem::temp_directory_path() /
                  ("rotorcity-throttle-" +
                   std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::create_directories(dataDir);
        engine::Settings::SetDataDir(dataDir.string());
        // Values left by an interrupted run would change the hint count. The clearing comes after
        // the directory is set, so it works on the test's own settings.
        engine::Settings::DeleteAll();
    }
    void TearDown() override {
        // The platform is global: without this, the Android of the phone test would carry over
        // into tests that expect the desktop.
        engine::Application::SetPlatform(engine::RuntimePlatform::Headless);
        engine::Settings::SetDataDir("");
        std::filesystem::remove_all(dataDir);
    }

    // A HUD with the slider, its colour bar, the ghost marker and the tilt icon, as the flight HUD has them.
    ThrottleController* MakeHud() {
        engine::Object* hud = world.CreateObject("HUD");
        // The HUD sleeps while it is put together, so the throttle wakes with its fields already
        // set.
        hud->SetActive(false);
        hud->AddComponent<engine::UiRoot>();
        engine::Object* area = world.CreateObject("Slider", &hud->transform());
        area->AddComponent<engine::UiSprite>();
        auto* slider = area->AddComponent<engine::UiSlider>();
        slider->direction = engine::UiSliderDirection::BottomToTop;
        engine::UiEventTarget notify;
        // This name is the link from the slider to the throttle on the same object: a SetValue
        // reaches the controller through it.
        notify.method = "onValueChange";
        slider->onChange.push_back(notify);
        auto* throttle = area->AddComponent<ThrottleController>();
        throttle->areaOneEngine = area;
        throttle->colorBar =
            world.CreateObject("ColorBar", &area->transform())->AddComponent<engine::UiSprite>();
        throttle->SliderPhanton = world.CreateObject("SliderPhanton", &area->transform());
        throttle->GyroIcon = world.CreateObject("GyroIcon", &hud->transform());
        throttle->GyroIcon->SetActive(false);
        hud->SetActive(true);
        return throttle;
    }

    // A helicopter with its flight model and adapter.
    game::ChopperController* MakeHelicopter() {
        engine::Object* heli = world.CreateObject("Helicopter");
        auto* chopper = heli->AddComponent<game::ChopperController>();
        heli->AddComponent<game::Aircraft>();
        return chopper;
    }

    void Run(float seconds) {
        // Rounding matters because a quotient such as 0.2 / 0.02 can come out just under 10 in
        // floating point, and a plain cast would then drop a frame.
        for (int i = 0, n = static_cast<int>(std::lround(seconds / kFrame)); i < n; ++i) {
            world.Frame(kFrame);
        }
    }

    std::filesystem::path dataDir;
    engine::World world;
};

// Only a finger on the slider is claimed for the controls; a change with none (code, a key) claims nothing.
TEST_F(Throttle, ASliderChangeWithNoFingerOnItClaimsNoTouch) {
    ThrottleController* throttle = MakeHud();
    Run(0.2f);
    EXPECT_FALSE(throttle->slider);
    // The slider is fetched from its object because the throttle's own slider field stays null
    // while there is no helicopter.
    throttle->areaOneEngine->GetComponent<engine::UiSlider>()->SetValue(0.7f);
    EXPECT_EQ(game::JoystickController::hitCount(), 0);
    EXPECT_FALSE(throttle->touchThtottle) << "no slider taken yet";
    EXPECT_EQ(throttle->input0To1, 0);
}

TEST_F(Throttle, TheSliderSetsTheCollectiveAndTintsItsBar) {
    ThrottleController* throttle = MakeHud();
    game::ChopperController* chopper = MakeHelicopter();
    Run(0.2f); // the adapter finds the flight model, the throttle finds the adapter
    ASSERT_TRUE(throttle->slider);
    // SetValue notifies the throttle at once, so the touch flag, the marker and the bar are
    // checked before the next frame. The throttle and the motor input are checked after one.
    throttle->slider->SetValue(0.5f);
    EXPECT_TRUE(throttle->touchThtottle);
    EXPECT_FALSE(throttle->SliderPhanton->activeSelf()) << "the ghost marker goes with the first touch";
    EXPECT_FLOAT_EQ(throttle->colorBar->color.a, 0.55f);
    Run(kFrame);
    EXPECT_EQ(throttle->throttle, 0.5f);
    EXPECT_EQ(chopper->motorInputNext, 0.5f);
}

struct DigitCase {
    const char* key;
    float throttle;
};

class DigitKeys : public Throttle, public ::testing::WithParamInterface<DigitCase> {};

TEST_P(DigitKeys, OnTheDesktopADigitSetsTheThrottleAndMovesTheSlider) {
    ThrottleController* throttle = MakeHud();
    game::ChopperController* chopper = MakeHelicopter();
    Run(0.2f);
    world.input().QueueKey(GetParam().key, true);
    Run(kFrame);
    EXPECT_FLOAT_EQ(throttle->throttle, GetParam().throttle);
    EXPECT_FLOAT_EQ(throttle->slider->value(), GetParam().throttle);
    EXPECT_FLOAT_EQ(chopper->motorInputNext, GetParam().throttle);
    EXPECT_EQ(game::JoystickController::hitCount(), 0)
        << "a key is no finger: the next mouse drag still turns views";
}

// A digit means tenths, 1 for 0.1 up to 9 for 0.9, and 0 counts as ten tenths, so it gives full
// throttle, not none.
INSTANTIATE_TEST_SUITE_P(Throttle, DigitKeys,
                         ::testing::Values(DigitCase{"5", 0.5f}, DigitCase{"0", 1}, DigitCase{"1", 0.1f},
                                           DigitCase{"9", 0.9f}),
                         [](const ::testing::TestParamInfo<DigitCase>& info) {
                             const auto& p = info.param;
                             // Test names may hold only letters, digits and underscores, so a
                             // value like 0.5 has to be spelled out.
                             return "Key" + gametest::Word(p.key) + "SetsThrottle" +
                                    gametest::Number(p.throttle);
                         });

// A game controller: the right trigger raises the collective, the left lowers it, and the right stick does
// both, at 0.5 a second at full deflection; the slider follows.
TEST_F(Throttle, AGameControllersTriggersAndRightStickMoveTheCollective) {
    // The triggers and the stick are read through the input axes, which are loaded from the
    // assets, so the path has to be set first. The digit key tests do without them.
    engine::Application::SetAssetsPath(ROTOR_ASSETS_DIR);
    ASSERT_GT(engine::LoadInputAxes(world), 0);
    ThrottleController* throttle = MakeHud();
    game::ChopperController* chopper = MakeHelicopter();
    Run(0.2f);
    engine::InputState& in = world.input();
    in.SetAnalog("gamepad righttrigger", 1);
    Run(1);
    // One second at 0.5 a second gives 0.5. The tolerance is a little over one frame's change, 0.5
    // * 0.02 = 0.01, so a start one frame late still passes.
    EXPECT_NEAR(throttle->throttle, 0.5f, 0.011f);
    EXPECT_NEAR(throttle->slider->value(), throttle->throttle, 1e-6f);
    EXPECT_NEAR(chopper->motorInputNext, 0.5f, 0.011f);
    in.SetAnalog("gamepad righttrigger", 0);
    in.SetAnalog("gamepad lefttrigger", 0.5f);
    // Half a trigger lowers at half the rate: 0.5 * 0.5 * 0.4 s = 0.1, from 0.5 down to 0.4.
    Run(0.4f);
    EXPECT_NEAR(throttle->throttle, 0.4f, 0.011f);
    in.SetAnalog("gamepad lefttrigger", 0);
    in.SetAnalog("gamepad righty", 1);
    // Two seconds of full stick would add 1 to the 0.4, so the value has to stop at the limit.
    Run(2);
    EXPECT_EQ(throttle->throttle, 1) << "no further than full";
    in.SetAnalog("gamepad righty", 0);
    Run(1);
    EXPECT_EQ(throttle->throttle, 1) << "and it stays where it was left";
    EXPECT_EQ(game::JoystickController::hitCount(), 0);
}

TEST_F(Throttle, OnAPhoneTheDigitKeysDoNothing) {
    engine::Application::SetPlatform(engine::RuntimePlatform::Android);
    ThrottleController* throttle = MakeHud();
    // The helicopter is there so that a throttle of 0 comes from the platform and not from a
    // missing adapter.
    MakeHelicopter();
    Run(0.2f);
    world.input().QueueKey("5", true);
    Run(kFrame);
    EXPECT_EQ(throttle->throttle, 0);
}

// A player who waits: one stored start every 3 s; after five the next flight shows no hint at all.
TEST_F(Throttle, FiveUntouchedHintCyclesEndTheHintsFromTheNextFlightOn) {
    ThrottleController* throttle = MakeHud();
    engine::Object* phantom = throttle->SliderPhanton.Get();
    // The rest height is taken before the first frame, while the marker has not moved yet.
    float rest = phantom->transform().position().y;
    // Two frames are enough: a cycle is counted when it starts, not when it ends.
    Run(0.04f);
    EXPECT_EQ(engine::Settings::GetInt(ThrottleController::TUTORIAL), 1);
    Run(1.5f);
    EXPECT_NEAR(phantom->transform().position().y, rest + 0.7f, 0.05f)
        << "half way up after 1 s of the slide";
    Run(1.5f);
    EXPECT_NEAR(phantom->transform().position().y, rest, 1e-5f) << "back down after 3 s";
    // The cycles start at about 0, 3, 6, 9 and 12 s. The run stops just short of 15 s, where a
    // sixth would be due.
    Run(11.9f); // 14.9 s: five cycles started
    EXPECT_EQ(engine::Settings::GetInt(ThrottleController::TUTORIAL), 5);
    EXPECT_FALSE(throttle->GyroIcon->activeSelf());

    // The slider's parent is the HUD, so the whole old HUD goes and its throttle cannot go on
    // counting. The phantom pointer is dead from here on.
    world.DestroyImmediate(&throttle->gameObject().transform().parent()->gameObject());
    ThrottleController* next = MakeHud();
    // Ten seconds would hold three full cycles, so a counter still at 5 shows that none was
    // started.
    Run(10);
    EXPECT_FALSE(next->SliderPhanton->activeSelf());
    EXPECT_FALSE(next->GyroIcon->activeSelf());
    EXPECT_EQ(engine::Settings::GetInt(ThrottleController::TUTORIAL), 5);
}

// A player who touches the slider at once: the cycle finishes, then the tilt icon rocks four times.
TEST_F(Throttle, AnEarlyTouchFinishesTheCycleThenTheTiltIconRocksFourTimes) {
    ThrottleController* throttle = MakeHud();
    MakeHelicopter();
    Run(0.2f);
    throttle->slider->SetValue(0.6f);
    // The clock stands at 2.9 s here, just before the cycle's end, and at 3.1 s after the next
    // run, just past it.
    Run(2.7f);
    EXPECT_FALSE(throttle->GyroIcon->activeSelf()) << "the cycle runs to its 3 s end";
    Run(0.2f);
    EXPECT_TRUE(throttle->GyroIcon->activeSelf());
    Run(4);
    EXPECT_FALSE(throttle->GyroIcon->activeSelf());
    EXPECT_EQ(throttle->timeCount, 4);
    EXPECT_TRUE(throttle->onlyonetime);
    // The counter stays at 1 because the touch came during the first cycle and no second one
    // began.
    EXPECT_EQ(engine::Settings::GetInt(ThrottleController::TUTORIAL), 1);
}

TEST_F(Throttle, WithoutAGhostMarkerThereIsNoHintAndNothingHangs) {
    engine::Object* hud = world.CreateObject("HUD");
    hud->SetActive(false);
    auto* throttle = hud->AddComponent<ThrottleController>();
    hud->SetActive(true);
    // Four seconds is longer than a whole hint cycle, so a cycle that could start without the
    // marker would have been counted.
    Run(4);
    EXPECT_EQ(engine::Settings::GetInt(ThrottleController::TUTORIAL), 0);
    EXPECT_EQ(throttle->timeCount, 0);
}

} // namespace
