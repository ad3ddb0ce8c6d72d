// The stick's three sources (pad, tilt, keyboard), its clamps and dead zones, the pedals, and the roll
// direction on a real flight model: a knob, a key or a tilt to the right banks the helicopter right.

#include "game/controls/JoystickManche.h"

#include "PadFixture.h"
#include "engine/core/Input.h"
#include "engine/data/InputAxes.h"
#include "engine/data/Settings.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/UiLabel.h"
#include "game/controls/CalibrationManager.h"
#include "game/controls/LevelAssist.h"
#include "game/controls/RudderLeft.h"
#include "game/controls/RudderRight.h"
#include "game/flight/Aircraft.h"
#include "game/flight/AircraftInfo.h"
#include "game/flight/ChopperController.h"
#include "game/support/ParamNames.h"

#include <algorithm>
#include <cmath>

namespace {

using controls_test::PadFixture;
using engine::Vec3;
using game::Aircraft;
using game::CalibrationManager;
using game::JoystickManche;
using game::LevelAssist;

class Stick : public PadFixture {
protected:
    void SetUp() override {
        PadFixture::SetUp();
        engine::Application::SetAssetsPath(ROTOR_ASSETS_DIR);
        ASSERT_GT(engine::LoadInputAxes(world), 0);
        aircraft = world.CreateObject("Helicopter")->AddComponent<Aircraft>();
    }
    void TearDown() override {
        for (auto scheme :
             {LevelAssist::Scheme::desktop, LevelAssist::Scheme::tilt, LevelAssist::Scheme::pad}) {
            engine::Settings::DeleteKey(LevelAssist::Key(scheme));
        }
        PadFixture::TearDown();
    }

    // The desktop's keys as direct turn rates, the level assist switched off.
    void RateControl() { LevelAssist::Set(LevelAssist::Scheme::desktop, false); }

    // The stick on a 480 x 320 screen, with its first physics step (the adapter lookup) done.
    JoystickManche* MakeStick(bool phone) {
        engine::Application::SetPlatform(phone ? engine::RuntimePlatform::Android
                                               : engine::RuntimePlatform::Headless);
        JoystickManche* stick = MakePad<JoystickManche>(480, 320);
        Frames(1);
        EXPECT_EQ(stick->aircraft.Get(), aircraft);
        return stick;
    }

    // The device held with this acceleration (g) for long enough that the tilt filter settles.
    void Hold(Vec3 g) {
        world.input().SetAcceleration(g);
        Frames(60);
    }

    Vec3 Sent() const { return {aircraft->inputAileron, aircraft->inputNose, aircraft->inputRudder}; }

    Aircraft* aircraft = nullptr;
};

TEST_F(Stick, NothingIsSentUntilTheAdapterIsFound) {
    world.DestroyImmediate(&aircraft->gameObject());
    engine::Application::SetPlatform(engine::RuntimePlatform::Android);
    JoystickManche* stick = MakePad<JoystickManche>(480, 320);
    JoystickManche::usingAccelerometer() = false;
    // On a phone the knob glides home in every frame nothing touches: it is placed again before each step.
    for (int i = 0; i < 3; ++i) {
        stick->setPositionZeroAUm(1, 1);
        Frames(1);
    }
    EXPECT_FALSE(stick->aircraft);
    EXPECT_EQ(stick->manualY, 0);
    aircraft = world.CreateObject("Helicopter")->AddComponent<Aircraft>();
    stick->setPositionZeroAUm(1, 1);
    Frames(1);
    EXPECT_EQ(stick->aircraft.Get(), aircraft);
    EXPECT_EQ(aircraft->inputNose, 0) << "the step that finds it sends nothing";
    stick->setPositionZeroAUm(1, 1);
    Frames(1);
    EXPECT_NEAR(aircraft->inputNose, 0.6f, 1e-5f);
}

struct PadCase {
    float knobX, knobY; // knob, fractions of its travel (0.5 centred)
    float pedal;        // rudderButton
    Vec3 sent;          // roll, pitch, yaw to the adapter
};

class PadSource : public Stick, public ::testing::WithParamInterface<PadCase> {};

// Full deflection is 0.6; roll and yaw below 0.01 are sent as 0, pitch as it is; the knob to the right is a
// negative roll (the right side goes down).
TEST_P(PadSource, TheKnobGivesSixTenthsWithDeadZonesOnRollAndYaw) {
    const PadCase& c = GetParam();
    JoystickManche* stick = MakeStick(true);
    JoystickManche::usingAccelerometer() = false;
    stick->setPositionZeroAUm(c.knobX, c.knobY);
    JoystickManche::rudderButton() = c.pedal;
    Frames(1);
    EXPECT_NEAR(Sent().x, c.sent.x, 1e-6f);
    EXPECT_NEAR(Sent().y, c.sent.y, 1e-6f);
    EXPECT_NEAR(Sent().z, c.sent.z, 1e-6f);
}

// A knob at fraction 0.5 + v / 1.2 reads v / 0.6 of its travel, so the stick sends 0.6 of that: v.
constexpr float At(float v) {
    return 0.5f + v / 1.2f;
}
INSTANTIATE_TEST_SUITE_P(Stick, PadSource,
                         ::testing::Values(PadCase{1, 1, 0, {-0.6f, 0.6f, 0}},
                                           PadCase{0, 0, 0, {0.6f, -0.6f, 0}},
                                           PadCase{At(-0.005f), At(0.005f), 0.005f, {0, 0.005f, 0}},
                                           PadCase{At(-0.02f), At(-0.005f), -0.02f, {0.02f, -0.005f, -0.02f}},
                                           PadCase{0.5f, 0.5f, 3, {0, 0, 1}},
                                           PadCase{0.5f, 0.5f, -1.5f, {0, 0, -1}}),
                         [](const ::testing::TestParamInfo<PadCase>& info) {
                             const auto& p = info.param;
                             return "KnobAt" + gametest::Number(p.knobX) + "By" + gametest::Number(p.knobY) +
                                    "Pedal" + gametest::Number(p.pedal);
                         });

struct TiltCase {
    float calibration; // neutral tilt
    float y;           // the device's filtered y, g
    float pitch;       // pitch before the step scaling
};

class TiltSource : public Stick, public ::testing::WithParamInterface<TiltCase> {};

// The calibration is subtracted and the travel towards its side stretched back to 1; the result is scaled by
// 40 per second of physics step (0.8).
TEST_P(TiltSource, TheCalibratedTiltGivesThePitch) {
    const TiltCase& c = GetParam();
    JoystickManche* stick = MakeStick(true);
    CalibrationManager::calibrationValue() = c.calibration;
    Hold({0, c.y, -0.5f});
    EXPECT_NEAR(stick->prev.y, c.y, 1e-5f);
    EXPECT_NEAR(Sent().y, c.pitch * 0.8f, 1e-5f);
    EXPECT_NEAR(stick->accel.y, c.pitch * 0.8f, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Stick, TiltSource,
                         ::testing::Values(TiltCase{0.3f, 0.65f, 0.5f}, TiltCase{0.3f, 0.1f, -0.2f},
                                           TiltCase{0, -0.5f, -0.5f}, TiltCase{-0.5f, -0.75f, -0.5f}),
                         [](const ::testing::TestParamInfo<TiltCase>& info) {
                             const auto& p = info.param;
                             return "Neutral" + gametest::Number(p.calibration) + "TiltY" +
                                    gametest::Number(p.y);
                         });

// Held still at the pose it was calibrated at, the device steers nothing, however upright it is held.
TEST_F(Stick, TheCalibratedPoseReadsNoPitchAtAnyAngle) {
    world.CreateObject("Calibration")->AddComponent<CalibrationManager>();
    MakeStick(true);
    for (float y : {-0.5f, -0.8f, -0.9f, -1.0f}) {
        Hold({0, y, -std::sqrt(1 - y * y)});
        CalibrationManager::Calibrate();
        Frames(20);
        EXPECT_NEAR(Sent().y, 0, 1e-4f) << "held at y " << y << " g";
    }
}

TEST_F(Stick, TiltingRightIsANegativeRollAndAStrongTiltIsCutToLengthOne) {
    JoystickManche* stick = MakeStick(true);
    Hold({0.3f, 0, -0.9f});
    EXPECT_NEAR(Sent().x, -0.3f * 0.8f, 1e-5f);
    Hold({2, 2, 0});
    EXPECT_NEAR(stick->accel.x, 0.8f / std::sqrt(2.0f), 1e-5f);
    EXPECT_NEAR(Sent().y, 0.8f / std::sqrt(2.0f), 1e-5f);
    EXPECT_EQ(stick->accel.z, 0);
}

TEST_F(Stick, APedalHeldTwoHundredFramesGivesFullYawAndItsReleaseNone) {
    MakeStick(true); // tilt control: the pedals are the yaw
    auto* right = world.CreateObject("PedalRight")->AddComponent<game::RudderRight>();
    auto* left = world.CreateObject("PedalLeft")->AddComponent<game::RudderLeft>();
    right->OnPress(true);
    Frames(100); // each frame's push reaches the stick at the next physics step
    EXPECT_NEAR(JoystickManche::rudderButton(), 0.5f, 1e-4f);
    Frames(100);
    EXPECT_NEAR(JoystickManche::rudderButton(), 1, 1e-4f);
    Frames(1);
    EXPECT_NEAR(Sent().z, 1, 1e-4f);
    Frames(20);
    EXPECT_GT(JoystickManche::rudderButton(), 1) << "the pedal value itself is not limited";
    EXPECT_EQ(Sent().z, 1) << "the stick clamps its copy";
    right->OnPress(false);
    Frames(1);
    EXPECT_EQ(Sent().z, 0);
    left->OnPress(true);
    Frames(11);
    EXPECT_NEAR(Sent().z, -0.05f, 1e-5f);
    right->OnPress(false);
    EXPECT_EQ(JoystickManche::rudderButton(), 0) << "releasing either pedal drops the value";
}

TEST_F(Stick, OnTheDesktopTheKeysOverrideTheMouseOnThePadAndMoveTheKnob) {
    RateControl();
    JoystickManche* stick = MakeStick(false);
    engine::InputState& in = world.input();
    engine::Rect area = stick->joypadArea->GetScreenRect();
    engine::Vec2 c{area.x + area.width / 2, area.y + area.height / 2};
    in.QueueMouseMove(c);
    in.QueueMouseButton(0, true);
    Frames(1);
    in.QueueMouseMove(c + engine::Vec2{0, 30}); // knob up to its limit: nose down
    Frames(2);                                  // the step of a frame comes before its polling
    EXPECT_NEAR(Sent().y, 0.6f, 1e-5f);
    EXPECT_EQ(Sent().x, 0);

    in.QueueKey("right", true);
    in.QueueKey("s", true);
    Frames(51); // the keys' axes reach 1 after a second
    EXPECT_EQ(Sent(), Vec3(-0.4f, -0.4f, 0)) << "right is a negative roll (right bank); s is nose up";
    Vec3 knob = stick->joypadDirectional->transform().localPosition();
    EXPECT_NEAR(knob.x, 0.06f, 1e-6f) << "the knob shows the keys: right";
    EXPECT_NEAR(knob.y, -0.06f, 1e-6f) << "and down";

    in.QueueKey("e", true);
    Frames(51);
    EXPECT_FLOAT_EQ(Sent().z, 0.8f) << "e yaws right";
    in.QueueKey("right", false);
    in.QueueKey("s", false);
    in.QueueKey("e", false);
    in.QueueMouseButton(0, false);
    Frames(20);
    EXPECT_EQ(Sent(), Vec3(0, 0, 0)) << "no residue of the keys' last values";
    EXPECT_EQ(stick->joypadDirectional->transform().localPosition(), Vec3::Zero());
}

// A tap turns a little, a held key more and more: the rate grows over the first second of holding, up to 20
// degrees a second in roll and pitch and 40 in yaw.
TEST_F(Stick, AHeldKeyTurnsSlowlyAtFirstAndFasterTheLongerItIsHeld) {
    RateControl();
    MakeStick(false);
    world.input().QueueKey("w", true);
    Frames(6);
    const float tap = Sent().y;
    EXPECT_GT(tap, 0);
    EXPECT_LT(tap, 0.06f) << "a tenth of a second";
    Frames(45);
    EXPECT_FLOAT_EQ(Sent().y, 0.4f) << "held for a second";
    Frames(50);
    EXPECT_FLOAT_EQ(Sent().y, 0.4f) << "and no faster";
}

TEST_F(Stick, OnTheDesktopAGamepadStickFeedsTheSameAxesPastItsDeadZone) {
    RateControl();
    MakeStick(false);
    engine::InputState& in = world.input();
    in.SetAnalog("gamepad leftx", 0.1f);
    in.SetAnalog("gamepad lefty", -0.5f);
    in.SetAnalog("gamepad rightx", 0.75f);
    Frames(1);
    EXPECT_EQ(Sent(), Vec3(0, -0.5f * 0.4f, 0.75f * 0.8f)) << "0.1 is inside the 0.15 dead zone";
    in.SetAnalog("gamepad leftx", 0.4f);
    Frames(1);
    EXPECT_FLOAT_EQ(Sent().x, -0.4f * 0.4f);
}

TEST_F(Stick, OnTheDesktopThePedalsYawWhileNoYawKeyIsHeld) {
    MakeStick(false);
    JoystickManche::rudderButton() = 0.3f;
    Frames(1);
    EXPECT_FLOAT_EQ(Sent().z, 0.3f);
    world.input().QueueKey("q", true);
    Frames(51);
    EXPECT_FLOAT_EQ(Sent().z, -0.8f);
}

TEST_F(Stick, TheDebugLabelShowsTheThreeInputs) {
    JoystickManche* stick = MakeStick(true);
    JoystickManche::usingAccelerometer() = false;
    stick->debugguer = world.CreateObject("Debug")->AddComponent<engine::UiLabel>();
    stick->setPositionZeroAUm(0.5f, 1);
    JoystickManche::rudderButton() = -0.25f;
    Frames(1);
    EXPECT_EQ(stick->debugguer->text, " manualX: 0 manualY: 0.6 manualZ: -0.25");
}

// On a real flight model in the air: the stick's right is the helicopter's right bank.
TEST_F(Stick, TheKnobToTheRightBanksTheHelicopterRight) {
    game::ChopperController::isLanded() = false;
    engine::Object& heli = aircraft->gameObject();
    heli.SetActive(false);
    auto* body = heli.AddComponent<engine::Rigidbody>();
    body->useGravity = false;
    heli.AddComponent<engine::BoxCollider>();
    auto* chopper = heli.AddComponent<game::ChopperController>();
    heli.SetActive(true);
    JoystickManche* stick = MakeStick(false); // the desktop: the knob stays where it is put
    chopper->engineRunning = true;            // attitude turns need a running engine
    Frames(10);                               // the adapter finds the flight model
    stick->setPositionZeroAUm(1, 0.5f);
    Frames(20);
    EXPECT_LT(heli.transform().right().y, -0.1f) << "the right side goes down";
}

// The level assist on a real flight model in the air, keyboard on the desktop (where it is on by default).
class LevelAssistFlight : public Stick {
protected:
    void SetUp() override {
        Stick::SetUp();
        game::ChopperController::isLanded() = false;
        heli = &aircraft->gameObject();
        heli->SetActive(false);
        auto* body = heli->AddComponent<engine::Rigidbody>();
        body->useGravity = false;
        heli->AddComponent<engine::BoxCollider>();
        chopper = heli->AddComponent<game::ChopperController>();
        heli->SetActive(true);
        MakeStick(false);
        chopper->engineRunning = true;
        Frames(10); // the adapter finds the flight model
    }

    static float Signed(float a) { return a < 180 ? a : a - 360; }
    float Pitch() const { return Signed(heli->transform().localEulerAngles().x); }
    float Bank() const { return Signed(heli->transform().localEulerAngles().z); }
    float Heading() const { return heli->transform().localEulerAngles().y; }

    // Holds a key for a while, then lets it go.
    void Hold(const char* key, float seconds) {
        world.input().QueueKey(key, true);
        Frames(static_cast<int>(std::lround(seconds / controls_test::kFrame)));
        world.input().QueueKey(key, false);
    }

    engine::Object* heli = nullptr;
    game::ChopperController* chopper = nullptr;
};

TEST_F(LevelAssistFlight, ItIsOnForTheKeyboardMouseAndGamepadAndOffForTiltAndTheOnScreenStick) {
    EXPECT_TRUE(LevelAssist::IsOn(LevelAssist::Scheme::desktop));
    EXPECT_FALSE(LevelAssist::IsOn(LevelAssist::Scheme::tilt));
    EXPECT_FALSE(LevelAssist::IsOn(LevelAssist::Scheme::pad));
    LevelAssist::Set(LevelAssist::Scheme::pad, true);
    LevelAssist::Set(LevelAssist::Scheme::desktop, false);
    EXPECT_EQ(engine::Settings::GetInt("LEVEL_ASSIST_PAD"), 1) << "a stored setting";
    EXPECT_FALSE(LevelAssist::IsOn(LevelAssist::Scheme::desktop));
}

TEST_F(LevelAssistFlight, WithNoInputAnyAttitudeComesBackToLevel) {
    heli->transform().SetLocalEulerAngles({20, 30, 15});
    Frames(150); // 3 s
    EXPECT_LT(std::abs(Pitch()), 1);
    EXPECT_LT(std::abs(Bank()), 1);
}

// A held forward key leans the nose down to the cruise pitch and holds it there, for a steady forward speed;
// letting go comes back to level.
TEST_F(LevelAssistFlight, AHeldForwardKeyHoldsTheCruisePitchAndItsReleaseLevels) {
    world.input().QueueKey("w", true);
    Frames(200);
    EXPECT_NEAR(Pitch(), game::AircraftInfo::kDefaultCruisePitch, 0.5f);
    Frames(200);
    EXPECT_NEAR(Pitch(), game::AircraftInfo::kDefaultCruisePitch, 0.5f) << "no further";
    world.input().QueueKey("w", false);
    Frames(150);
    EXPECT_LT(std::abs(Pitch()), 1);
}

// Rudder alone turns as far from a slightly nose-down attitude as from level (the pitch is held), and a short
// roll tap does not turn into a dive.
TEST_F(LevelAssistFlight, RudderAloneAndARollTapKeepTheNoseLevel) {
    const float start = Heading();
    Hold("e", 3);
    Frames(50);
    const float level = std::fmod(Heading() - start + 360, 360);
    EXPECT_GT(level, 60);

    heli->transform().SetLocalEulerAngles({5, 0, 0});
    Hold("e", 3);
    Frames(50);
    const float noseDown = std::fmod(Heading() + 360, 360);
    EXPECT_NEAR(noseDown, level, 0.1f * level);
    EXPECT_LT(std::abs(Pitch()), 1);

    heli->transform().SetLocalEulerAngles({0, 0, 0});
    Hold("d", 0.3f);
    float deepest = 0;
    for (int i = 0; i < 150; ++i) {
        Frames(1);
        deepest = std::max(deepest, std::abs(Pitch()));
    }
    EXPECT_LT(deepest, 2) << "degrees of pitch after a roll tap";
    EXPECT_LT(std::abs(Bank()), 1);
}

} // namespace
