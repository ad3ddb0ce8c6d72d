// The orbit rig: where activation puts the camera, the drag-look turn, the valid area, the joystick's claim
// on the finger, centring and the pitch limit.

#include "CameraTestScene.h"
#include "engine/core/Time.h"
#include "game/support/ParamNames.h"

#include <cmath>

namespace {

using camtest::kFrame;
using engine::Quat;
using engine::Vec3;

// Drives one orbit rig with queued mouse input and whole frames, then compares the camera's angles
// and place with values worked out from the helicopter's transform. SetUp poses the helicopter,
// adds the rig and gathers the views, so a test begins with the orbit view already in use. MouseTo
// and Button only queue input. A test must therefore run a frame after a press before it reads a
// starting angle, and again after a move before it looks for a turn.
class Orbit : public camtest::CameraScene {
protected:
    void SetUp() override {
        CameraScene::SetUp();
        // The yaw of 30 degrees keeps "behind" off the world axes: the centring tests expect the
        // view to settle at 30 + 180 = 210 degrees.
        heli->transform().SetPositionAndRotation(kHeli, Quat::Euler(0, 30, 0));
        orbit = AddRig<game::OrbitCam>("OrbitCam");
        Gather();
    }

    void MouseTo(float x, float y) { world.input().QueueMouseMove({x, y}); }
    void Button(bool down) { world.input().QueueMouseButton(0, down); }

    static constexpr Vec3 kHeli{10, 50, 20};
    game::OrbitCam* orbit = nullptr;
};

TEST_F(Orbit, ActivationPutsTheCameraTenBehindAndTwoUpLookingThreeBelowTheCentreOfGravity) {
    ASSERT_TRUE(orbit->CameraActive);
    // Ten metres are measured back along the aircraft's own heading, but the two up are along the
    // world's y axis.
    Vec3 behind = kHeli - heli->transform().forward() * 10 + Vec3{0, 2, 0};
    Vec3 camPos = camera->transform().position();
    EXPECT_NEAR(Vec3::Distance(camPos, behind), 0, 1e-4f);
    Vec3 aim = center->position() - Vec3{0, 3, 0};
    EXPECT_NEAR(Vec3::Distance(orbit->OffsetCam, aim), 0, 1e-5f);
    // Both vectors have unit length, so a dot product of 1 means that the camera looks straight at
    // the aim point.
    EXPECT_NEAR(Vec3::Dot(camera->transform().forward(), (aim - camPos).Normalized()), 1, 1e-5f);
}

// The drag is measured in pixels of a 480-pixel-wide screen: a drag over the same share of any screen turns
// the view as fast.
TEST_F(Orbit, AHeldDragOfAFifthOfTheScreenRightTurnsAtOneHundredDegreesASecondUntilTheFingerRests) {
    for (auto [w, h] : {std::pair{480, 320}, std::pair{1920, 1080}}) {
        engine::Screen::SetSize(w, h);
        // The same share of each screen: 100 pixels at a width of 480 and 400 at 1920. Both must
        // turn the view by the same angle.
        const float pixels = 100.0f * static_cast<float>(w) / 480;
        MouseTo(0.2f * static_cast<float>(w), 100);
        Button(true);
        Frames(1);
        float start = orbit->CameraAngleX;
        MouseTo(0.2f * static_cast<float>(w) + pixels, 100);
        Frames(15);
        EXPECT_NEAR(orbit->CameraAngleX - start, 100 * 15 * kFrame, 1e-2f) << "on " << w << " x " << h;
        Button(false);
        // The release gets frames of its own, so that the next screen size starts with a fresh
        // press.
        Frames(2);
    }
    engine::Screen::SetSize(1280, 720);
    MouseTo(400, 300);
    Button(true);
    Frames(1);
    float start = orbit->CameraAngleX;
    MouseTo(400 + 100 * 1280 / 480.0f, 300);
    Frames(15);
    EXPECT_NEAR(orbit->CameraAngleX - start, 100 * 15 * kFrame, 1e-2f);
    Frames(60);
    float rested = orbit->CameraAngleX;
    Frames(5);
    EXPECT_EQ(orbit->CameraAngleX, rested) << "the trailing point has caught up with the still finger";
    // The finger has now been still for 60 frames after the first 15, yet the whole turn is less
    // than 60 frames at full speed, so the turn dies away instead of running on.
    EXPECT_LT(rested - start, 100 * 60 * kFrame);
    Button(false);
}

TEST_F(Orbit, NoTurnWhileAFingerIsOnAVirtualJoystick) {
    // The count is static and is written through the reference it returns. One hit stands for a
    // finger on a joystick, and the drag below must then leave the angle exactly as it was.
    game::JoystickController::hitCount() = 1;
    MouseTo(400, 300);
    Button(true);
    Frames(1);
    float start = orbit->CameraAngleX;
    MouseTo(600, 200);
    Frames(10);
    EXPECT_EQ(orbit->CameraAngleX, start);
    EXPECT_TRUE(orbit->FirstClick);
}

class OrbitArea : public Orbit, public ::testing::WithParamInterface<Vec3> {};

TEST_P(OrbitArea, ADragStartingInTheRightOrTopStripLeavesTheViewUnpositionedWhileHeld) {
    Vec3 start = GetParam();
    MouseTo(start.x, start.y);
    Button(true);
    Frames(1);
    // ctdReset goes up when the rig places the camera, so an unchanged count over 20 held frames
    // shows that it was left alone. One frame after the release adds exactly one.
    int positioned = orbit->ctdReset;
    Vec3 elsewhere{0, 500, 0};
    camera->transform().SetPosition(elsewhere);
    Frames(20);
    EXPECT_EQ(orbit->ctdReset, positioned);
    EXPECT_NEAR(Vec3::Distance(camera->transform().position(), elsewhere), 0, 1e-3f);
    Button(false);
    Frames(1);
    EXPECT_EQ(orbit->ctdReset, positioned + 1);
    // The camera was moved to a height of 500 while the aircraft is at 50, so a rig that places it
    // again brings it back by far more than 100 m.
    EXPECT_GT(Vec3::Distance(camera->transform().position(), elsewhere), 100);
}

// 0.85 x 1280 = 1088 and 0.8 x 720 = 576 pixels.
INSTANTIATE_TEST_SUITE_P(Strips, OrbitArea, ::testing::Values(Vec3{1100, 300, 0}, Vec3{400, 600, 0}),
                         [](const ::testing::TestParamInfo<Vec3>& info) {
                             const auto& p = info.param;
                             // Test names may hold only letters, digits and underscores, so the
                             // coordinates are turned into text by a helper.
                             return "DragFromX" + gametest::Number(p.x) + "Y" + gametest::Number(p.y);
                         });

TEST_F(Orbit, CentringTurnsBackBehindTheAircraftThreeDegreesAFrame) {
    float behind = heli->transform().eulerAngles().y + 180;
    orbit->CameraAngleX = behind + 20;
    orbit->CameraAngleY = 7;
    orbit->centerView();
    // From 20 degrees off, six steps of 3 leave 2. That is less than a step, so the seventh frame
    // lands exactly on the target, levels the pitch and ends the centring.
    for (float expected : {behind + 17, behind + 14, behind + 11, behind + 8, behind + 5, behind + 2}) {
        Frames(1);
        EXPECT_NEAR(orbit->CameraAngleX, expected, 1e-3f);
    }
    Frames(1);
    EXPECT_EQ(orbit->CameraAngleX, behind);
    EXPECT_EQ(orbit->CameraAngleY, 0);
    EXPECT_FALSE(orbit->canCenterView);
}

TEST_F(Orbit, CentringAfterAWholeTurnOfDraggingTakesTheShortWay) {
    float behind = heli->transform().eulerAngles().y + 180;
    // 354 degrees round is the same direction as 6 degrees short, so two steps of 3 are enough.
    // Unwinding the whole turn would take 118 frames. The angle ends at the plain value, without
    // the extra turn.
    orbit->CameraAngleX = behind + 354; // dragged all the way round, 6 degrees short of a turn
    orbit->centerView();
    Frames(2);
    EXPECT_FALSE(orbit->canCenterView);
    EXPECT_EQ(orbit->CameraAngleX, behind);
}

TEST_F(Orbit, DraggingUpOrDownStopsShortOfStraightAboveOrBelow) {
    for (float direction : {1.0f, -1.0f}) {
        MouseTo(400, 300);
        Button(true);
        Frames(1);
        for (int i = 1; i <= 60; ++i) {
            MouseTo(400, 300 + direction * 10 * static_cast<float>(i));
            Frames(1);
            // Checked on each frame of the drag, since the pitch may not pass the limit even
            // briefly. The pointer travels 600 pixels, enough to end exactly on the limit, and a
            // rising y gives a positive angle.
            EXPECT_LE(std::fabs(orbit->CameraAngleY), game::OrbitCam::kPitchLimit);
        }
        EXPECT_EQ(orbit->CameraAngleY, direction * game::OrbitCam::kPitchLimit);
        Button(false);
        Frames(1);
    }
}

} // namespace
