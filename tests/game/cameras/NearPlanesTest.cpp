// Each aircraft's views draw from a near plane of their own: a few centimetres for the views from the
// airframe, which a 1 m plane would slice through the hull beside them, and a metre for the distant views,
// which keeps the depth precise over the city.

#include "engine/core/Application.h"
#include "engine/core/World.h"
#include "engine/data/Resources.h"
#include "engine/render/Camera.h"
#include "game/cameras/AircraftCamera.h"
#include "game/cameras/CameraFly.h"
#include "game/cameras/ChangeCameraController.h"

#include <gtest/gtest.h>
#include <map>
#include <string>

namespace {

constexpr float kFrame = 1.0f / 30; // s

// The nearest and farthest near plane each view may have, m.
struct Range {
    float least;
    float most;
};
const std::map<std::string, Range> kNear = {{"OrbitCam", {1, 1}},
                                            {"ClearviewCam", {0.01f, 0.05f}},
                                            {"CockpitCam", {0.05f, 0.35f}},
                                            {"FixedEngineCamera", {0.01f, 0.05f}},
                                            {"FixedWingCamera", {0.01f, 0.05f}},
                                            {"VelocityCam", {1, 1}},
                                            {"TowerCam", {1, 1}}};

class NearPlanes : public ::testing::TestWithParam<const char*> {};

TEST_P(NearPlanes, EveryViewDrawsFromANearPlaneOfItsOwn) {
    engine::Application::SetAssetsPath(ROTOR_ASSETS_DIR);
    engine::World world;
    engine::Object* play = world.CreateObject("CameraGamePlay");
    play->SetTag("MainCamera");
    auto* camera = play->AddComponent<engine::Camera>();
    play->AddComponent<game::CameraFly>();
    auto* switcher = play->AddComponent<game::ChangeCameraController>();
    std::string error;
    engine::Object* t = engine::Resources::LoadTemplate(std::string("Helicopter/") + GetParam(), &error);
    ASSERT_NE(t, nullptr) << error;
    world.Instantiate(*t, {0, 200, 0}, engine::Quat::Identity());
    for (int i = 0; i < 6; ++i) {
        world.Frame(kFrame);
    }
    ASSERT_EQ(switcher->AircraftCameras.size(), kNear.size());
    for (size_t i = 0; i < kNear.size(); ++i) {
        std::string active;
        for (const auto& rig : switcher->AircraftCameras) {
            if (rig && rig->CameraActive) {
                active = rig->name();
            }
        }
        ASSERT_EQ(kNear.count(active), 1u) << active;
        world.Frame(kFrame); // the orbit rig places the camera in its own frame update
        const Range& r = kNear.at(active);
        EXPECT_GE(camera->nearClipPlane, r.least) << active;
        EXPECT_LE(camera->nearClipPlane, r.most) << active;
        switcher->clicked();
    }
}

INSTANTIATE_TEST_SUITE_P(SevenAircraft, NearPlanes,
                         ::testing::Values("Bell47", "Bell206", "Bell407", "Apache", "Dolphin", "ORVO916",
                                           "UFO"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

} // namespace
