// The tilt reading and its calibration, and the global touch state of the tap-on-object buttons.

#include "engine/core/Application.h"
#include "engine/core/World.h"
#include "game/controls/CalibrationManager.h"
#include "game/controls/OrvoTouchManager.h"
#include "game/support/ParamNames.h"

#include <cmath>
#include <gtest/gtest.h>
#include <utility>

namespace {

using game::CalibrationManager;
using game::OrvoTouchManager;

// Feeds accelerations, mouse events and touches into a small world, advances it frame by frame and
// checks the static readings that the two managers publish. The tilt goes through a filter: each
// physics step moves the reading halfway to the new value, and a calibration stores the reading as
// it stands at that moment. The touch tests queue an event, run a frame and then read the state,
// because queued input is seen only once a frame has run. Each test has its own world, but the
// touch state and the platform are global, so the touch fixture sets or restores them.
constexpr float kStep = 0.02f; // one frame, one physics step, s

class Tilt : public ::testing::Test {
protected:
    void SetUp() override { world.CreateObject("Calibration")->AddComponent<CalibrationManager>(); }
    // Holds the device so that its normalised acceleration has this y, long enough for the filter to settle.
    void Hold(float y) {
        // The vector has length 1 before the factor, so y must lie in [-1, 1] or the root is not a
        // number. The factor 0.8 makes the test depend on normalisation: y = 0.8 gives (0, 0.64,
        // -0.48), and dividing by its length 0.8 brings back 0.8.
        world.input().SetAcceleration(engine::Vec3{0, y, -std::sqrt(1 - y * y)} * 0.8f);
        // Each step halves the remaining error, so after 40 steps only float rounding is left, far
        // below the tolerance of 1e-5 used for the stored calibration.
        for (int i = 0; i < 40; ++i) {
            world.Frame(kStep);
        }
    }
    engine::World world;
};

TEST_F(Tilt, ACalibrationBeforeAnyPhysicsStepStoresZero) {
    world.input().SetAcceleration({0, 0.9f, -0.3f});
    // No frame has run yet, so the acceleration set above has not reached the filter.
    CalibrationManager::Calibrate();
    EXPECT_EQ(CalibrationManager::calibrationValue(), 0);
}

TEST_F(Tilt, TheReadingIsSmoothedByHalfEachStep) {
    world.input().SetAcceleration({0, 0, -2}); // flat: normalised y 0
    world.Frame(kStep);
    EXPECT_EQ(CalibrationManager::accelY(), 0);
    // Length 3 normalises to 1, so the reading goes (0 + 1) / 2 = 0.5 and then (0.5 + 1) / 2 =
    // 0.75.
    world.input().SetAcceleration({0, 3, 0}); // normalised y 1
    world.Frame(kStep);
    EXPECT_FLOAT_EQ(CalibrationManager::accelY(), 0.5f);
    world.Frame(kStep);
    EXPECT_FLOAT_EQ(CalibrationManager::accelY(), 0.75f);
    // After a step the previous value already equals the new reading, not the 0.5 of the step
    // before.
    EXPECT_EQ(CalibrationManager::prevY(), CalibrationManager::accelY());
}

struct CalibrationCase {
    float y;       // normalised y of the held device
    float neutral; // stored calibration
};

class Calibration : public Tilt, public ::testing::WithParamInterface<CalibrationCase> {};

// The held pose is the neutral at any angle (a neutral beyond 0.75 used to be scaled by 0.75, so that a
// device held still there read a constant pitch).
TEST_P(Calibration, StoresTheSmoothedTiltAsItIs) {
    Hold(GetParam().y);
    CalibrationManager::Calibrate();
    EXPECT_NEAR(CalibrationManager::calibrationValue(), GetParam().neutral, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Tilt, Calibration,
                         ::testing::Values(CalibrationCase{0, 0}, CalibrationCase{0.3f, 0.3f},
                                           CalibrationCase{0.75f, 0.75f}, CalibrationCase{0.8f, 0.8f},
                                           CalibrationCase{0.9f, 0.9f}, CalibrationCase{-0.9f, -0.9f},
                                           CalibrationCase{-1, -1}),
                         [](const ::testing::TestParamInfo<CalibrationCase>& info) {
                             // GoogleTest needs unique case names of letters, digits and
                             // underscores, so the numbers must be written without a point or a
                             // minus sign.
                             const auto& p = info.param;
                             return "HeldAtY" + gametest::Number(p.y) + "StoresNeutral" +
                                    gametest::Number(p.neutral);
                         });

class TouchState : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before the manager exists, so that its start has something to overwrite; with
        // STATE_ENDED here the reset check could not fail.
        OrvoTouchManager::state() = OrvoTouchManager::STATE_BEGAN;
        const std::pair<const char*, const char*> axes[] = {{"Mouse X", "mouse x"}, {"Mouse Y", "mouse y"}};
        for (auto [name, source] : axes) {
            engine::AxisBinding b;
            b.name = name;
            b.analog = source;
            b.sensitivity = 0.1f;
            world.input().SetAxis(b);
        }
        manager = world.CreateObject("Touch")->AddComponent<OrvoTouchManager>();
    }
    // GoogleTest also runs this after a failed assertion, so the Android setting cannot leak into
    // later tests.
    void TearDown() override { engine::Application::SetPlatform(engine::RuntimePlatform::Headless); }
    engine::World world;
    OrvoTouchManager* manager = nullptr;
};

TEST_F(TouchState, TheMouseBeginsMovesAndEndsWithItsPositionAndMovement) {
    engine::InputState& in = world.input();
    world.Frame(kStep);
    EXPECT_EQ(OrvoTouchManager::state(), OrvoTouchManager::STATE_ENDED) << "starting resets the state";
    in.QueueMouseMove({100, 50});
    // The pointer reaches its start position in a frame of its own, so the press comes without
    // movement and the next move counts from (100, 50).
    world.Frame(kStep);
    in.QueueMouseButton(0, true);
    world.Frame(kStep);
    EXPECT_EQ(OrvoTouchManager::state(), OrvoTouchManager::STATE_BEGAN);
    // Already true at the press, before the pointer has moved with the button down.
    EXPECT_TRUE(manager->mouseMoving);
    in.QueueMouseMove({130, 10});
    world.Frame(kStep);
    EXPECT_EQ(OrvoTouchManager::state(), OrvoTouchManager::STATE_MOVING);
    EXPECT_EQ(OrvoTouchManager::pos(), engine::Vec3(130, 10, 0));
    EXPECT_FLOAT_EQ(OrvoTouchManager::posX(), 3) << "the \"Mouse X\" axis: 30 pixels at 0.1";
    // From y = 50 to 10 is -40 pixels, times 0.1.
    EXPECT_FLOAT_EQ(OrvoTouchManager::posY(), -4);
    world.Frame(kStep);
    EXPECT_EQ(OrvoTouchManager::state(), OrvoTouchManager::STATE_MOVING) << "held still, still moving";
    in.QueueMouseButton(0, false);
    world.Frame(kStep);
    EXPECT_EQ(OrvoTouchManager::state(), OrvoTouchManager::STATE_ENDED);
    EXPECT_FALSE(manager->mouseMoving);
    world.Frame(kStep);
    EXPECT_EQ(OrvoTouchManager::state(), OrvoTouchManager::STATE_ENDED);
}

TEST_F(TouchState, OnAndroidOnlyTheFirstTouchIsSeen) {
    engine::Application::SetPlatform(engine::RuntimePlatform::Android);
    engine::InputState& in = world.input();
    world.Frame(kStep);
    in.QueueTouch(0, {40, 60}, engine::TouchPhase::Began);
    world.Frame(kStep);
    EXPECT_EQ(OrvoTouchManager::state(), OrvoTouchManager::STATE_BEGAN);
    EXPECT_EQ(OrvoTouchManager::pos(), engine::Vec3(40, 60, 0));
    // With a touch this is the position in pixels; with the mouse it is the scaled movement.
    EXPECT_EQ(OrvoTouchManager::posX(), 40);
    world.Frame(kStep);
    EXPECT_EQ(OrvoTouchManager::state(), OrvoTouchManager::STATE_BEGAN) << "a stationary touch leaves it";
    // Each phase of the second finger gets its own frame, so a reaction to any one of them would
    // show.
    in.QueueTouch(1, {300, 200}, engine::TouchPhase::Began);
    world.Frame(kStep);
    in.QueueTouch(1, {310, 200}, engine::TouchPhase::Moved);
    world.Frame(kStep);
    in.QueueTouch(1, {310, 200}, engine::TouchPhase::Ended);
    world.Frame(kStep);
    EXPECT_EQ(OrvoTouchManager::state(), OrvoTouchManager::STATE_BEGAN) << "the second finger is invisible";
    EXPECT_EQ(OrvoTouchManager::pos(), engine::Vec3(40, 60, 0));
    // The first finger is still followed after the second has come and gone.
    in.QueueTouch(0, {45, 60}, engine::TouchPhase::Moved);
    world.Frame(kStep);
    EXPECT_EQ(OrvoTouchManager::state(), OrvoTouchManager::STATE_MOVING);
    in.QueueTouch(0, {45, 60}, engine::TouchPhase::Ended);
    world.Frame(kStep);
    EXPECT_EQ(OrvoTouchManager::state(), OrvoTouchManager::STATE_ENDED);
}

} // namespace
