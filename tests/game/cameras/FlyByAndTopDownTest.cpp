// The fly-by rig's plantings and the top-down rig's height and fixed straight-down look, for aircraft in
// several attitudes.

#include "CameraTestScene.h"
#include "game/cameras/TowerCam.h"
#include "game/cameras/VelocityCam.h"
#include "game/support/ParamNames.h"

namespace {

using engine::Quat;
using engine::Vec3;

// Hangs one camera rig on an aircraft held in a set attitude and compares the gameplay camera with
// positions worked out from that pose. The pose is set before the rig is added and gathered, and
// the checks then measure from kHeli or the centre of gravity. The fly-by test follows many
// plantings over time, while the top-down test needs a single view.
constexpr Vec3 kHeli{30, 100, -40};

class FlyBy : public camtest::CameraScene, public ::testing::WithParamInterface<Vec3> {};

TEST_P(FlyBy, PlantsTheCamera24To53AheadNeverLowerThanTheAircraftPlus2AndAgainEvery8Seconds) {
    heli->transform().SetPositionAndRotation(kHeli, Quat::Euler(GetParam()));
    auto* flyBy = AddRig<game::VelocityCam>("VelocityCam");
    Gather();
    for (int i = 0; i < 30 && flyBy->ctdVelocityCam == 0; ++i) {
        Frames(1);
    }
    ASSERT_GT(flyBy->ctdVelocityCam, 0) << "planted as soon as the aircraft is found";
    const engine::Transform& t = heli->transform();
    Vec3 planted;
    int plantings = 0;
    int framesSince = 0;
    // 30 * 41 frames are 41 s, so plantings at 0, 8, 16, 24, 32 and 40 s make the six expected
    // below, and the next, at 48 s, stays outside.
    for (int frame = 0; frame < 30 * 41; ++frame) {
        if (flyBy->CurrentPosition != planted) {
            planted = flyBy->CurrentPosition;
            if (plantings > 0) {
                EXPECT_NEAR(framesSince, 8 * 30, 1) << "re-planted every 8 s";
            }
            ++plantings;
            framesSince = 0;
            // The projection on the nose direction, so an offset square to it does not count as
            // distance ahead.
            float ahead = Vec3::Dot(planted - kHeli, t.forward());
            EXPECT_GE(ahead, 24 - 1e-3f);
            EXPECT_LE(ahead, 52.8f + 1e-3f);
            EXPECT_GE(planted.y, kHeli.y + 2 - 1e-3f);
        }
        // At the planted point, give or take the 0.005 m offset: the camera never travels between plantings.
        EXPECT_LT(Vec3::Distance(camera->transform().position(), planted), 0.01f);
        Frames(1);
        ++framesSince;
    }
    EXPECT_EQ(plantings, 6);
}

// Level, nose up and turned, and banked so far that the aircraft's up axis points below the horizon.
INSTANTIATE_TEST_SUITE_P(Attitudes, FlyBy,
                         ::testing::Values(Vec3{0, 0, 0}, Vec3{-20, 75, 0}, Vec3{0, 210, 150}),
                         [](const ::testing::TestParamInfo<Vec3>& info) {
                             const auto& p = info.param;
                             return gametest::Attitude(p);
                         });

class TopDown : public camtest::CameraScene, public ::testing::WithParamInterface<Vec3> {};

TEST_P(TopDown, Stays25AboveTheCentreOfGravityLookingStraightDownNorthUp) {
    heli->transform().SetPositionAndRotation(kHeli, Quat::Euler(GetParam()));
    AddRig<game::TowerCam>("TowerCam");
    Gather();
    Frames(1);
    const engine::Transform& view = camera->transform();
    // The 25 m go straight up in the world, not along the aircraft's own up axis: level, the
    // centre is at y = 101 and the camera at 126.
    EXPECT_NEAR(Vec3::Distance(view.position(), center->position() + Vec3{0, 25, 0}), 0, 1e-4f);
    EXPECT_NEAR(Vec3::Distance(view.forward(), Vec3::Down()), 0, 1e-5f);
    // The forward check alone would accept any turn about the vertical; this one fixes it.
    EXPECT_NEAR(Vec3::Distance(view.up(), Vec3::Forward()), 0, 1e-5f) << "north at the top of the picture";
}

INSTANTIATE_TEST_SUITE_P(Attitudes, TopDown,
                         ::testing::Values(Vec3{0, 0, 0}, Vec3{35, 0, 0}, Vec3{0, 0, 70}, Vec3{-15, 123, 40}),
                         [](const ::testing::TestParamInfo<Vec3>& info) {
                             const auto& p = info.param;
                             return gametest::Attitude(p);
                         });

} // namespace
