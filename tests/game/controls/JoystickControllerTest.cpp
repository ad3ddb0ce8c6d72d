// The pad under its touches: scaling to the screen, the square travel, hitCount, the second-finger take-over,
// the release glide and the polling on phones and on the desktop.

#include "PadFixture.h"
#include "engine/core/Input.h"
#include "game/controls/JoystickTouchController.h"
#include "game/support/ParamNames.h"

#include <cmath>

namespace {

using controls_test::PadFixture;
using engine::Vec2;
using engine::Vec3;
using game::JoystickController;

// A pad that counts its button presses and its set-up.
class CountingPad : public JoystickController {
    ROTOR_COMPONENT(CountingPad, JoystickController)
public:
    int clicks = 0; // clicked() calls
    int inits = 0;  // init() calls
    void clicked() override { ++clicks; }
    void init() override { ++inits; }
};
ROTOR_REFLECT(CountingPad) {}

Vec2 Centre(const engine::ScreenImage& image) {
    engine::Rect r = image.GetScreenRect();
    return {r.x + r.width / 2, r.y + r.height / 2};
}

Vec3 Knob(const JoystickController& pad) {
    return pad.joypadDirectional->transform().localPosition();
}

using Pads = PadFixture;

TEST_F(Pads, MakingAPadRunsInitAddsItsPollerAndScalesTheLayoutTo480By320) {
    CountingPad* pad = MakePad<CountingPad>(960, 480, true); // 2:1, twice as high as the layout
    EXPECT_EQ(pad->inits, 1);
    ASSERT_TRUE(pad->joystickTouchController);
    EXPECT_EQ(pad->joystickTouchController->joystickController.Get(), pad);
    EXPECT_EQ(pad->GetComponent<game::JoystickTouchController>(), pad->joystickTouchController.Get());
    EXPECT_FLOAT_EQ(pad->factorScale, 1.5f);
    EXPECT_FLOAT_EQ(pad->factorScaleByResolution, 2.0f / 1.5f);
    EXPECT_EQ(pad->joypadArea->pixelInset, (engine::Rect{120, 60, 150, 150})) << "x by w/480, y by h/320";
    EXPECT_EQ(pad->joypadDirectional->pixelInset, (engine::Rect{170, 97.5f, 75, 75}));
    EXPECT_EQ(pad->joypadFireButton->pixelInset, (engine::Rect{800, 390, 60, 60}));
    EXPECT_FLOAT_EQ(pad->joypadMaxPositionX, 0.036f);
    pad->redimesionJoypad(); // a pad that swaps its images scales them again
    EXPECT_FLOAT_EQ(pad->joypadMaxPositionX, 0.036f) << "the travel shrinks once";
    EXPECT_FLOAT_EQ(pad->joypadMaxPositionY, 0.054f);
}

struct TravelCase {
    int w, h;             // screen, pixels
    float limitX, limitY; // knob travel, viewport fractions
};

class Travel : public PadFixture, public ::testing::WithParamInterface<TravelCase> {};

// 30 x factorScale pixels reach the limit on a 1.5 screen; other shapes travel 0.6 and 0.9 of it, times the
// aspect factor, and still read +-1 there. The travel is a square: a diagonal reaches both limits.
TEST_P(Travel, TheKnobStopsAtItsLimitsWhereTheValueReadsOne) {
    const TravelCase& c = GetParam();
    CountingPad* pad = MakePad<CountingPad>(c.w, c.h);
    float f = pad->factorScale;
    Vec2 start = Centre(*pad->joypadArea);
    pad->onStartTouch(start, 3);
    pad->onMoveTouch(start + Vec2{15 * f, -6 * f}, 3);
    EXPECT_NEAR(Knob(*pad).x, 0.03f, 1e-6f) << "500 x factorScale pixels per viewport unit";
    EXPECT_NEAR(Knob(*pad).y, -0.012f, 1e-6f);
    EXPECT_EQ(pad->inputTouch, Vec3(-6 * f, -15 * f, 0)) << "(dy, -dx, 0)";

    pad->onMoveTouch(start + Vec2{400 * f, 400 * f}, 3);
    EXPECT_NEAR(Knob(*pad).x, c.limitX, 1e-6f);
    EXPECT_NEAR(Knob(*pad).y, c.limitY, 1e-6f);
    Vec3 n = pad->getInputTouchNormalized();
    EXPECT_NEAR(n.x, 1, 1e-5f);
    EXPECT_NEAR(n.y, 1, 1e-5f);
    pad->onMoveTouch(start - Vec2{400 * f, 400 * f}, 3);
    n = pad->getInputTouchNormalized();
    EXPECT_NEAR(n.x, -1, 1e-5f);
    EXPECT_NEAR(n.y, -1, 1e-5f);
    if (c.w * 2 == c.h * 3) {
        pad->onMoveTouch(start + Vec2{30 * f, 0}, 3);
        EXPECT_NEAR(Knob(*pad).x, 0.06f, 1e-6f) << "30 x factorScale pixels reach the limit";
        EXPECT_NEAR(pad->getInputTouchNormalized().x, 1, 1e-5f);
    }
}

constexpr float k169 = (16.0f / 9.0f) / 1.5f;
INSTANTIATE_TEST_SUITE_P(Screens, Travel,
                         ::testing::Values(TravelCase{480, 320, 0.06f, 0.06f},
                                           TravelCase{960, 640, 0.06f, 0.06f},
                                           TravelCase{1280, 720, 0.036f * k169, 0.054f * k169},
                                           TravelCase{1920, 1080, 0.036f * k169, 0.054f * k169}),
                         [](const ::testing::TestParamInfo<TravelCase>& info) {
                             const auto& p = info.param;
                             return "Screen" + gametest::Number(p.w) + "x" + gametest::Number(p.h);
                         });

// Claims are counted by finger: a finger that lands on no control claims nothing, and its release leaves the
// claimed fingers claimed.
TEST_F(Pads, ATouchOutsideEveryPadChangesNothingAndItsReleaseLeavesTheClaims) {
    CountingPad* pad = MakePad<CountingPad>(480, 320, true);
    pad->onStartTouch(Centre(*pad->joypadArea), 0);
    pad->onStartTouch(Centre(*pad->joypadFireButton), 1);
    EXPECT_EQ(JoystickController::hitCount(), 2);
    EXPECT_EQ(pad->clicks, 1);

    pad->onStartTouch({300, 10}, 2);
    pad->onMoveTouch({310, 30}, 2);
    EXPECT_EQ(JoystickController::hitCount(), 2);
    EXPECT_EQ(pad->joypadTouchID, 0);
    EXPECT_EQ(pad->clicks, 1);
    EXPECT_EQ(Knob(*pad), Vec3::Zero());
    pad->onReleaseTouch({310, 30}, 2);
    EXPECT_EQ(JoystickController::hitCount(), 2) << "the two fingers on the pad are still down";
    EXPECT_EQ(pad->joypadTouchID, 0) << "the pad keeps its own touch";
    EXPECT_NE(pad->startTouch, Vec2{});
    EXPECT_EQ(pad->fireButtonTouchID, 1);
}

TEST_F(Pads, ASecondFingerTakesThePadOverAndFreezesTheKnobUntilItLifts) {
    CountingPad* pad = MakePad<CountingPad>(480, 320);
    Vec2 c = Centre(*pad->joypadArea);
    pad->onStartTouch(c, 0);
    pad->onMoveTouch(c + Vec2{10, 5}, 0);
    Vec3 held = Knob(*pad);
    Vec3 value = pad->getInputTouchNormalized();
    ASSERT_NE(held, Vec3::Zero());

    pad->onStartTouch(c + Vec2{-20, -20}, 1);
    EXPECT_EQ(pad->startTouch, Vec2{}) << "the second landing clears the start point";
    EXPECT_EQ(pad->joypadTouchID, 1);
    EXPECT_EQ(JoystickController::hitCount(), 2);
    pad->onMoveTouch(c + Vec2{30, 30}, 0);
    pad->onMoveTouch(c + Vec2{-30, 30}, 1);
    EXPECT_EQ(Knob(*pad), held) << "neither finger moves the knob";
    EXPECT_EQ(pad->getInputTouchNormalized(), value);

    pad->onReleaseTouch(c + Vec2{30, 30}, 0);
    EXPECT_EQ(JoystickController::hitCount(), 1) << "the second finger is still down";
    EXPECT_EQ(pad->joypadTouchID, 1);
    Frames(5);
    EXPECT_EQ(Knob(*pad), held) << "lifting the first finger changes nothing else";

    pad->onReleaseTouch(c + Vec2{-30, 30}, 1);
    EXPECT_EQ(pad->joypadTouchID, -2);
    Frames(3); // 0.06 s: the 0.05 s glide is over
    EXPECT_EQ(Knob(*pad), Vec3::Zero());
}

TEST_F(Pads, AMoveToThePositionLastProcessedIsIgnored) {
    CountingPad* pad = MakePad<CountingPad>(480, 320);
    Vec2 c = Centre(*pad->joypadArea);
    pad->onStartTouch(c, 0);
    pad->onMoveTouch(c + Vec2{10, 0}, 0);
    pad->setPositionZeroAUm(0.5f, 0.5f); // the knob is put back by something else
    pad->onMoveTouch(c + Vec2{10, 0}, 0);
    EXPECT_EQ(Knob(*pad), Vec3::Zero()) << "a finger held still does not re-place the knob";
    pad->onMoveTouch(c + Vec2{11, 0}, 0);
    EXPECT_NEAR(Knob(*pad).x, 11.0f / 500, 1e-6f);
}

TEST_F(Pads, WithoutTheReturnTheKnobStaysWhereItWasReleased) {
    for (bool glide : {true, false}) {
        CountingPad* pad = MakePad<CountingPad>(480, 320);
        pad->onReleaseReturnPosition = glide;
        Vec2 c = Centre(*pad->joypadArea);
        pad->onStartTouch(c, 0);
        pad->onMoveTouch(c + Vec2{-100, 12}, 0);
        pad->onReleaseTouch(c + Vec2{-100, 12}, 0);
        EXPECT_EQ(pad->startTouch, Vec2{});
        EXPECT_EQ(pad->inputTouch, Vec3::Zero());
        Frames(1);
        EXPECT_NE(Knob(*pad), Vec3::Zero()) << "glide " << glide << ": still on its way after 0.02 s";
        Frames(2);
        Vec3 n = pad->getInputTouchNormalized();
        if (glide) {
            EXPECT_EQ(Knob(*pad), Vec3::Zero());
        } else {
            EXPECT_NEAR(n.x, -1, 1e-5f);
            EXPECT_NEAR(n.y, 0.4f, 1e-5f);
        }
        world.DestroyImmediate(&pad->gameObject());
    }
}

TEST_F(Pads, SetPositionZeroAUmPlacesTheKnobByFractionsOfItsTravel) {
    CountingPad* pad = MakePad<CountingPad>(1280, 720);
    float lx = pad->joypadMaxPositionX * pad->factorScaleByResolution;
    float ly = pad->joypadMaxPositionY * pad->factorScaleByResolution;
    pad->setPositionZeroAUm(0, 1);
    EXPECT_NEAR(Knob(*pad).x, -lx, 1e-6f);
    EXPECT_NEAR(Knob(*pad).y, ly, 1e-6f);
    pad->setPositionZeroAUm(0.75f, 0.5f);
    EXPECT_NEAR(pad->getInputTouchNormalized().x, 0.5f, 1e-5f);
    EXPECT_NEAR(pad->getInputTouchNormalized().y, 0, 1e-5f);
}

TEST_F(Pads, FullReleaseForgetsTouchesButNotTheCount) {
    CountingPad* pad = MakePad<CountingPad>(480, 320, true);
    Vec2 c = Centre(*pad->joypadArea);
    pad->onStartTouch(c, 4);
    pad->onStartTouch(Centre(*pad->joypadFireButton), 5);
    pad->onMoveTouch(c + Vec2{10, 10}, 4);
    pad->fullRelease();
    EXPECT_EQ(pad->joypadTouchID, -2);
    EXPECT_EQ(pad->fireButtonTouchID, -3);
    EXPECT_EQ(pad->startTouch, Vec2{});
    EXPECT_EQ(pad->lastMousePosition, Vec2{});
    EXPECT_EQ(JoystickController::hitCount(), 2);
    Frames(3);
    EXPECT_EQ(Knob(*pad), Vec3::Zero());
}

// A phone: every touch of the frame reaches the pad in order; a frame with no touch at all recentres it.
TEST_F(Pads, OnAPhoneThePollerFeedsEveryTouchAndAnEmptyScreenRecentres) {
    engine::Application::SetPlatform(engine::RuntimePlatform::Android);
    CountingPad* pad = MakePad<CountingPad>(480, 320);
    engine::InputState& in = world.input();
    Vec2 c = Centre(*pad->joypadArea);
    in.QueueTouch(7, c, engine::TouchPhase::Began);
    in.QueueTouch(8, {300, 300}, engine::TouchPhase::Began);
    Frames(1);
    EXPECT_EQ(pad->joypadTouchID, 7);
    EXPECT_EQ(JoystickController::hitCount(), 1);
    in.QueueTouch(7, c + Vec2{20, 0}, engine::TouchPhase::Moved);
    Frames(1);
    EXPECT_NEAR(Knob(*pad).x, 0.04f, 1e-6f);
    Frames(1); // both fingers stationary
    EXPECT_NEAR(Knob(*pad).x, 0.04f, 1e-6f);
    in.QueueTouch(8, {300, 300}, engine::TouchPhase::Ended);
    Frames(1);
    EXPECT_EQ(JoystickController::hitCount(), 1)
        << "lifting the other finger leaves the steering thumb claimed";
    EXPECT_EQ(pad->joypadTouchID, 7);
    in.QueueTouch(7, c + Vec2{20, 0}, engine::TouchPhase::Canceled);
    Frames(4);
    EXPECT_EQ(pad->joypadTouchID, -2);
    EXPECT_EQ(JoystickController::hitCount(), 0);
    EXPECT_EQ(Knob(*pad), Vec3::Zero());

    pad->setPositionZeroAUm(1, 1);
    Frames(4);
    EXPECT_EQ(Knob(*pad), Vec3::Zero()) << "nothing touches: the knob is sent back";
}

TEST_F(Pads, OnTheDesktopTheLeftMouseButtonIsTouchZero) {
    CountingPad* pad = MakePad<CountingPad>(480, 320);
    engine::InputState& in = world.input();
    Vec2 c = Centre(*pad->joypadArea);
    in.QueueMouseMove(c);
    in.QueueMouseButton(0, true);
    Frames(1);
    EXPECT_EQ(pad->startTouch, c);
    EXPECT_EQ(pad->joypadTouchID, 0);
    in.QueueMouseMove(c + Vec2{0, -15});
    Frames(1);
    EXPECT_NEAR(Knob(*pad).y, -0.03f, 1e-6f);
    EXPECT_EQ(pad->joystickTouchController->lastMousePosition, Vec3(c.x, c.y - 15, 0));
    in.QueueMouseButton(0, false);
    Frames(4);
    EXPECT_FALSE(pad->joystickTouchController->isMouseDown);
    EXPECT_EQ(pad->joypadTouchID, -2);
    EXPECT_EQ(Knob(*pad), Vec3::Zero());
    EXPECT_EQ(JoystickController::hitCount(), 0);
}

} // namespace
