// The views that stand away from the aircraft never put the camera inside the ground or a building: the
// orbit view dragged below the aircraft, the orbit and fly-by views with a building in the way, and the clear
// view of an aircraft standing against a wall.

#include "CameraTestScene.h"
#include "engine/physics/Collider.h"
#include "game/cameras/VelocityCam.h"

namespace {

using engine::Quat;
using engine::Vec3;

class ViewClearance : public camtest::CameraScene {
protected:
    // A solid box standing still, from lo to hi.
    void Solid(Vec3 lo, Vec3 hi) {
        engine::Object* o = world.CreateObject("Solid");
        o->transform().SetPosition((lo + hi) * 0.5f);
        o->AddComponent<engine::BoxCollider>()->size = hi - lo;
    }
    Vec3 CameraAt() const { return camera->transform().position(); }
};

TEST_F(ViewClearance, TheOrbitViewDraggedBelowTheAircraftStaysAboveTheGround) {
    Solid({-500, -10, -500}, {500, 0, 500});
    heli->transform().SetPositionAndRotation({0, 3, 0}, Quat::Identity());
    auto* orbit = AddRig<game::OrbitCam>("OrbitCam");
    Gather();
    orbit->CameraAngleY = 60; // an upward drag: the camera swings down under the aircraft
    Frames(1);
    EXPECT_GT(CameraAt().y, 0.4f) << "not under the ground";
    EXPECT_LT(CameraAt().y, 3) << "pulled in along its line to the aircraft, below it";
    EXPECT_GT(Vec3::Dot(camera->transform().forward(), (orbit->OffsetCam - CameraAt()).Normalized()), 0.999f);
}

TEST_F(ViewClearance, TheOrbitViewComesInFrontOfABuildingBehindTheAircraft) {
    Solid({-50, 0, -40}, {50, 100, -6});
    heli->transform().SetPositionAndRotation({0, 50, 0}, Quat::Identity());
    AddRig<game::OrbitCam>("OrbitCam");
    Gather();
    Frames(1);
    EXPECT_GT(CameraAt().z, -6) << "in front of the wall 6 m behind";
    EXPECT_LT(CameraAt().z, -4);
}

TEST_F(ViewClearance, TheFlyByViewIsPlantedInFrontOfABuildingAhead) {
    Solid({-200, 0, 15}, {200, 300, 200});
    heli->transform().SetPositionAndRotation({0, 50, 0}, Quat::Identity());
    auto* flyBy = AddRig<game::VelocityCam>("VelocityCam");
    Gather();
    for (int i = 0; i < 30 && flyBy->ctdVelocityCam == 0; ++i) {
        Frames(1);
    }
    ASSERT_GT(flyBy->ctdVelocityCam, 0);
    EXPECT_GT(flyBy->CurrentPosition.z, 15) << "the planted point lies in the building";
    EXPECT_LT(CameraAt().z, 15) << "the camera stands in front of it";
    EXPECT_GT(CameraAt().z, 0) << "still ahead of the aircraft";
}

TEST_F(ViewClearance, TheClearViewOfAnAircraftAgainstAWallStaysOutOfTheWall) {
    Solid({3, 0, -50}, {20, 100, 50});
    heli->transform().SetPositionAndRotation({0, 50, 0}, Quat::Identity());
    auto* clear = AddRig<game::ClearviewCam>("ClearviewCam", {5, 1, 0});
    Gather();
    Frames(2);
    ASSERT_TRUE(clear->CameraActive);
    EXPECT_LT(CameraAt().x, 3) << "the rig's point is in the wall; the camera is not";
    EXPECT_EQ(clear->transform().position(), Vec3(5, 51, 0)) << "the rig itself stays where it is";
}

} // namespace
