// The flight HUD's controls as the HUD file lays them out: every control is wired, none overlaps another on
// common screens, and a phone's fingers fly with them (the slider, a pedal, the stick).

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/data/InputAxes.h"
#include "engine/data/Resources.h"
#include "engine/data/Settings.h"
#include "engine/ui/ScreenImage.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSlider.h"
#include "game/controls/FullScreenController.h"
#include "game/controls/JoystickManche.h"
#include "game/controls/JoystickThrottle.h"
#include "game/controls/RudderLeft.h"
#include "game/controls/RudderRight.h"
#include "game/controls/ThrottleController.h"
#include "game/flight/Aircraft.h"
#include "game/flight/ChopperController.h"
#include "game/flow/PauseController.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace {

using engine::Rect;
using engine::Vec2;

constexpr float kFrame = 1.0f / 30;

class HudControls : public ::testing::Test {
protected:
    void SetUp() override {
        dataDir =
            std::filesystem::temp_directory_path() /
            ("rotorcity-hud-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::create_directories(dataDir);
        engine::Settings::SetDataDir(dataDir.string());
        engine::Settings::DeleteAll();
        // The on-screen stick chosen, as the HUD's pause controller reads it when the flight starts.
        engine::Settings::SetInt(game::PauseController::CONTROLLER_TYPE, 1);
        engine::Application::SetAssetsPath(ROTOR_ASSETS_DIR);
        game::JoystickManche::usingAccelerometer() = false;
    }
    void TearDown() override {
        engine::Application::SetPlatform(engine::RuntimePlatform::Headless);
        engine::Screen::SetSize(480, 320);
        engine::Settings::SetDataDir("");
        std::filesystem::remove_all(dataDir);
    }

    // A Bell206 in the air, and a copy of the HUD made on a w x h screen; the controls find the helicopter in
    // the first tenth of a second.
    void Fly(int w, int h, bool phone) {
        engine::Application::SetPlatform(phone ? engine::RuntimePlatform::Android
                                               : engine::RuntimePlatform::Headless);
        engine::Screen::SetSize(w, h);
        ASSERT_GT(engine::LoadInputAxes(world), 0);
        std::string error;
        engine::Object* heli = engine::Resources::LoadTemplate("Helicopter/Bell206", &error);
        ASSERT_NE(heli, nullptr) << error;
        heli = world.Instantiate(*heli, {0, 100, 0}, engine::Quat::Identity());
        chopper = heli->GetComponent<game::ChopperController>();
        aircraft = heli->GetComponent<game::Aircraft>();
        ASSERT_NE(aircraft, nullptr);
        engine::Object* hud = engine::Resources::LoadTemplate("HUD", &error);
        ASSERT_NE(hud, nullptr) << error;
        world.Instantiate(*hud);
        Run(0.2f);
        stick = world.FindObjectOfType<game::JoystickManche>();
        throttle = world.FindObjectOfType<game::ThrottleController>();
        ASSERT_NE(stick, nullptr);
        ASSERT_NE(throttle, nullptr);
    }

    void Run(float seconds) {
        for (int i = 0, n = static_cast<int>(seconds / kFrame + 0.5f); i < n; ++i) {
            world.Frame(kFrame);
        }
    }

    Rect Widget(const char* path) const {
        engine::Object* o = world.Find(path);
        EXPECT_NE(o, nullptr) << path;
        return o ? engine::UiRect::Of(*o).screenRect() : Rect{};
    }
    static Vec2 Centre(const Rect& r) { return {r.x + r.width / 2, r.y + r.height / 2}; }

    // Every place on the screen that takes a finger, by name: the HUD's buttons and sliders and the pads'
    // areas and buttons.
    std::vector<std::pair<std::string, Rect>> TouchAreas() const {
        std::vector<std::pair<std::string, Rect>> out;
        for (auto* b : world.FindObjectsOfType<engine::UiButton>()) {
            out.emplace_back(b->name(), engine::UiRect::Of(b->gameObject()).screenRect());
        }
        for (auto* s : world.FindObjectsOfType<engine::UiSlider>()) {
            out.emplace_back(s->name(), engine::UiRect::Of(s->gameObject()).screenRect());
        }
        for (auto* pad : world.FindObjectsOfType<game::JoystickController>()) {
            for (const auto& image : {pad->joypadArea, pad->joypadFireButton}) {
                if (image && image->gameObject().activeInHierarchy()) {
                    out.emplace_back(image->name(), image->GetScreenRect());
                }
            }
        }
        return out;
    }

    std::filesystem::path dataDir;
    engine::World world;
    game::ChopperController* chopper = nullptr;
    game::Aircraft* aircraft = nullptr;
    game::JoystickManche* stick = nullptr;
    game::ThrottleController* throttle = nullptr;
};

TEST_F(HudControls, EveryControlIsWiredAndNothingIsLogged) {
    engine::LogCapture log;
    Fly(1280, 720, false);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
    EXPECT_EQ(stick->aircraft.Get(), aircraft);
    EXPECT_EQ(throttle->aircraft.Get(), aircraft);
    EXPECT_TRUE(throttle->slider);
    EXPECT_TRUE(throttle->colorBar);
    EXPECT_TRUE(throttle->SliderPhanton && throttle->SliderPhanton->activeSelf());
    EXPECT_TRUE(throttle->GyroIcon && !throttle->GyroIcon->activeSelf());
    EXPECT_NE(world.FindObjectOfType<game::RudderLeft>(), nullptr);
    EXPECT_NE(world.FindObjectOfType<game::RudderRight>(), nullptr);
    auto* pad = world.FindObjectOfType<game::JoystickThrottle>();
    ASSERT_NE(pad, nullptr);
    EXPECT_EQ(pad->joypadArea.Get(), pad->areaOneEngine.Get()) << "the gauge is in place";
}

class HudControlsLayout : public HudControls {
protected:
    // The touch areas keep clear of each other and of the screen's edges.
    void ExpectApartAndOnTheScreen(int w, int h) const {
        auto areas = TouchAreas();
        EXPECT_GE(areas.size(), 7u) << "slider, two pedals, stick, gauge, camera button, map toggle at least";
        for (size_t i = 0; i < areas.size(); ++i) {
            const Rect& a = areas[i].second;
            EXPECT_TRUE(a.x >= 0 && a.y >= 0 && a.x + a.width <= w && a.y + a.height <= h)
                << areas[i].first << " leaves the " << w << " x " << h << " screen";
            for (size_t j = i + 1; j < areas.size(); ++j) {
                EXPECT_TRUE(Apart(a, areas[j].second))
                    << areas[i].first << " overlaps " << areas[j].first << " on " << w << " x " << h;
            }
        }
    }
    static bool Apart(const Rect& a, const Rect& b) {
        return a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y || b.y + b.height <= a.y;
    }
    void Land() {
        world.DestroyImmediate(world.Find("HUD(Clone)"));
        world.DestroyImmediate(&aircraft->gameObject());
    }
};

// Laid out for 480 x 320, the controls keep clear of each other and of the screen's edges on the common
// shapes of screen.
TEST_F(HudControlsLayout, NoTwoControlsOverlapAndAllAreOnTheScreen) {
    for (auto [w, h] :
         {std::pair{480, 320}, std::pair{1280, 720}, std::pair{1920, 1080}, std::pair{2048, 1536}}) {
        Fly(w, h, false);
        ExpectApartAndOnTheScreen(w, h);
        Land();
    }
}

// The gauges and the camera buttons keep clear of each other, and the map toggle's doubled area (the map at
// its large size) leaves the camera buttons free.
TEST_F(HudControlsLayout, TheGaugesTheCameraButtonsAndTheLargeMapToggleKeepClear) {
    const char* const gauges[] = {"Altimeter", "AirSpeed", "VerticalSpeed", "Heading", "Gauges3D"};
    const char* const buttons[] = {"ButtonChangeCamera", "ButtonCenterView"};
    for (auto [w, h] : {std::pair{480, 320}, std::pair{1280, 720}, std::pair{1920, 1080},
                        std::pair{2048, 1536}, std::pair{1024, 768}}) {
        Fly(w, h, false);
        auto* toggle = world.FindObjectOfType<game::FullScreenController>();
        ASSERT_NE(toggle, nullptr);
        toggle->clicked();
        const Rect large = toggle->joypadFireButton->GetScreenRect();
        for (const char* b : buttons) {
            const Rect button = Widget((std::string("HUD(Clone)/CameraButtons/") + b).c_str());
            EXPECT_TRUE(Apart(button, large)) << b << " under the large map's toggle on " << w << " x " << h;
            for (const char* g : gauges) {
                const Rect gauge = Widget((std::string("HUD(Clone)/Instruments/") + g).c_str());
                EXPECT_TRUE(Apart(button, gauge))
                    << b << " over " << g << " on " << w << " x " << h << ": " << button.x << "," << button.y
                    << " " << button.width << "x" << button.height << " / " << gauge.x << "," << gauge.y
                    << " " << gauge.width << "x" << gauge.height;
            }
        }
        toggle->clicked();
        Land();
    }
}

// A window resized or made full screen: the pads follow the new size as if the HUD had been made on it.
TEST_F(HudControlsLayout, AfterAResizeThePadsLieWhereTheyWouldOnTheNewScreen) {
    Fly(1920, 1080, false);
    const auto fresh = TouchAreas();
    Land();
    Fly(1280, 720, false);
    engine::Screen::SetSize(1920, 1080);
    Run(2 * kFrame);
    const auto resized = TouchAreas();
    ASSERT_EQ(resized.size(), fresh.size());
    for (size_t i = 0; i < fresh.size(); ++i) {
        EXPECT_EQ(resized[i].first, fresh[i].first);
        EXPECT_NEAR(resized[i].second.x, fresh[i].second.x, 0.5f) << fresh[i].first;
        EXPECT_NEAR(resized[i].second.y, fresh[i].second.y, 0.5f) << fresh[i].first;
        EXPECT_NEAR(resized[i].second.width, fresh[i].second.width, 0.5f) << fresh[i].first;
        EXPECT_NEAR(resized[i].second.height, fresh[i].second.height, 0.5f) << fresh[i].first;
    }
    ExpectApartAndOnTheScreen(1920, 1080);
}

TEST_F(HudControls, OnAPhoneAFingerDragsTheThrottleAndHoldsAPedal) {
    Fly(1280, 720, true);
    engine::InputState& in = world.input();
    Rect slider = Widget("HUD(Clone)/ControlWidgets/ThrottleSlider");
    in.QueueTouch(0, {Centre(slider).x, slider.y + 2}, engine::TouchPhase::Began);
    Run(kFrame);
    in.QueueTouch(0, {Centre(slider).x, slider.y + slider.height * 0.7f}, engine::TouchPhase::Moved);
    Run(2 * kFrame);
    EXPECT_NEAR(throttle->input0To1, 0.7f, 0.02f);
    EXPECT_NEAR(chopper->motorInputNext, 0.7f, 0.02f);
    EXPECT_TRUE(throttle->touchThtottle);
    EXPECT_EQ(game::JoystickController::hitCount(), 1) << "the one finger on the slider";
    EXPECT_FALSE(stick->joypadArea->HitTest(Centre(slider)));

    Rect pedal = Widget("HUD(Clone)/ControlWidgets/PedalRight");
    in.QueueTouch(1, Centre(pedal), engine::TouchPhase::Began);
    Run(0.5f);
    EXPECT_GT(game::JoystickManche::rudderButton(), 0.05f);
    EXPECT_GT(aircraft->inputRudder, 0.05f) << "the pedals yaw with the pad too";
    in.QueueTouch(1, Centre(pedal), engine::TouchPhase::Ended);
    Run(2 * kFrame);
    EXPECT_EQ(game::JoystickManche::rudderButton(), 0);
    EXPECT_EQ(aircraft->inputRudder, 0);
    EXPECT_NEAR(throttle->input0To1, 0.7f, 0.02f) << "the throttle stays where the finger left it";
}

TEST_F(HudControls, OnAPhoneAFingerOnTheStickRightAndUpIsARightBankAndNoseDown) {
    Fly(1280, 720, true);
    engine::InputState& in = world.input();
    Vec2 c = Centre(stick->joypadArea->GetScreenRect());
    in.QueueTouch(0, c, engine::TouchPhase::Began);
    Run(kFrame);
    in.QueueTouch(0, c + Vec2{200, 200}, engine::TouchPhase::Moved);
    Run(2 * kFrame);
    EXPECT_NEAR(aircraft->inputAileron, -0.6f, 1e-5f);
    EXPECT_NEAR(aircraft->inputNose, 0.6f, 1e-5f);
    in.QueueTouch(0, c + Vec2{200, 200}, engine::TouchPhase::Ended);
    Run(0.2f);
    EXPECT_EQ(aircraft->inputAileron, 0);
    EXPECT_EQ(aircraft->inputNose, 0);
}

} // namespace
