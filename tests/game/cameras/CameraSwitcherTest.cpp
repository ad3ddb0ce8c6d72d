// The switcher: numbering the rigs in the fixed kind order, cycling, the cockpit view's near plane and mask,
// the crash switch to the chase view, the shadow distance, and the fixed rigs' rest orientation.

#include "CameraTestScene.h"
#include "engine/render/RenderSettings.h"
#include "game/cameras/ButtonChangeCameraController.h"
#include "game/cameras/FixedEngineCamera.h"
#include "game/cameras/FixedWingCamera.h"
#include "game/cameras/TowerCam.h"
#include "game/cameras/VelocityCam.h"
#include "game/missions/MissionCreator.h"
#include "game/support/ParamNames.h"

#include <vector>

namespace {

using camtest::CameraScene;
using engine::Vec3;

class Switcher : public CameraScene {
public:
    // Adds one rig of a kind, named after it.
    game::AircraftCamera* Add(const std::string& kind) {
        if (kind == "OrbitCam") {
            return AddRig<game::OrbitCam>(kind);
        }
        if (kind == "ClearviewCam") {
            return AddRig<game::ClearviewCam>(kind);
        }
        if (kind == "CockpitCam") {
            return AddRig<game::CockpitCam>(kind);
        }
        if (kind == "FixedEngineCamera") {
            return AddRig<game::FixedEngineCamera>(kind);
        }
        if (kind == "FixedWingCamera") {
            return AddRig<game::FixedWingCamera>(kind);
        }
        if (kind == "VelocityCam") {
            return AddRig<game::VelocityCam>(kind);
        }
        return AddRig<game::TowerCam>(kind);
    }

    // The one rig switched on; fails when there is not exactly one.
    std::string ActiveRig() {
        std::string active;
        int count = 0;
        for (auto* rig : world.FindObjectsOfType<game::AircraftCamera>()) {
            if (rig->CameraActive) {
                active = rig->name();
                ++count;
            }
        }
        EXPECT_EQ(count, 1);
        return active;
    }
};

struct CycleCase {
    std::vector<std::string> created;  // rig kinds in the order the aircraft carries them
    std::vector<std::string> sequence; // the active rig at the first numbering and after each press
};

class SwitcherCycle : public Switcher, public ::testing::WithParamInterface<CycleCase> {};

TEST_P(SwitcherCycle, NumbersTheKindsInTheFixedOrderAndCyclesWithTheKeyC) {
    for (const std::string& kind : GetParam().created) {
        Add(kind);
    }
    Gather();
    const std::vector<std::string>& sequence = GetParam().sequence;
    for (size_t i = 0; i < sequence.size(); ++i) {
        if (i > 0) {
            PressC();
        }
        EXPECT_EQ(ActiveRig(), sequence[i]) << "step " << i;
        EXPECT_EQ(CameraParent(), sequence[i]) << "the gameplay camera hangs from the active rig";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, SwitcherCycle,
    ::testing::Values(CycleCase{{"TowerCam", "FixedWingCamera", "OrbitCam", "VelocityCam", "CockpitCam",
                                 "FixedEngineCamera", "ClearviewCam"},
                                {"OrbitCam", "ClearviewCam", "CockpitCam", "FixedEngineCamera",
                                 "FixedWingCamera", "VelocityCam", "TowerCam", "OrbitCam"}},
                      CycleCase{{"FixedEngineCamera", "CockpitCam", "OrbitCam"},
                                {"OrbitCam", "CockpitCam", "FixedEngineCamera", "OrbitCam"}},
                      CycleCase{{"FixedWingCamera"},
                                {"FixedWingCamera", "FixedWingCamera", "FixedWingCamera"}}),
    [](const ::testing::TestParamInfo<CycleCase>& info) {
        const auto& p = info.param;
        return "Carries" + gametest::Count(static_cast<int>(p.created.size())) +
               (p.created.size() == 1 ? "Rig" : "Rigs") + "First" + gametest::Word(p.created[0]);
    });

TEST_F(Switcher, WithoutAClearViewTheCockpitIsNumberOneAndNumbersStayConsecutive) {
    auto* orbit = Add("OrbitCam");
    auto* cockpit = Add("CockpitCam");
    auto* tower = Add("TowerCam");
    Gather();
    EXPECT_EQ(orbit->cameraIndex, 0);
    EXPECT_EQ(cockpit->cameraIndex, 1);
    EXPECT_EQ(tower->cameraIndex, 2);
}

// Each view draws from its rig's own near plane (the templates: close for the cockpit and the airframe views,
// 1 m for the distant ones).
TEST_F(Switcher, TheCockpitViewDrawsCloserAndWithoutThePilotAndACrashSwitchesToTheChaseView) {
    auto* orbit = Add("OrbitCam");
    auto* cockpit = Add("CockpitCam");
    Add("TowerCam");
    orbit->GetComponent<engine::Camera>()->nearClipPlane = 1;
    cockpit->GetComponent<engine::Camera>()->nearClipPlane = 0.35f;
    Gather();
    EXPECT_EQ(camera->nearClipPlane, 1);
    EXPECT_EQ(camera->cullingMask, switcher->layerWithPilot);

    world.CreateObject("Button")
        ->AddComponent<game::ButtonChangeCameraController>()
        ->OnButtonChangeCameraClicked();
    EXPECT_EQ(ActiveRig(), "CockpitCam");
    EXPECT_EQ(camera->nearClipPlane, 0.35f);
    EXPECT_EQ(camera->cullingMask, switcher->layerNoPilot);
    EXPECT_EQ(camera->cullingMask & (1 << game::ChangeCameraController::kPilotLayer), 0) << "no pilot";

    // What the damage code does when the helicopter is destroyed.
    switcher->setCurrentCamera(orbit->cameraIndex);
    EXPECT_EQ(ActiveRig(), "OrbitCam");
    EXPECT_EQ(camera->nearClipPlane, 1);
    EXPECT_EQ(camera->cullingMask, switcher->layerWithPilot);
}

TEST_F(Switcher, ARigAddedAfterAnEmptyGatheringIsStillFound) {
    Gather();
    EXPECT_TRUE(switcher->IsInvoking("setFirstCam")) << "no aircraft yet: the switcher keeps looking";
    Add("FixedWingCamera");
    Gather();
    EXPECT_EQ(ActiveRig(), "FixedWingCamera");
    EXPECT_FALSE(switcher->IsInvoking("setFirstCam"));
}

struct ShadowCase {
    float distance; // from the first gathered rig to the gameplay camera, m
    float shadow;   // m
};

class SwitcherShadow : public Switcher, public ::testing::WithParamInterface<ShadowCase> {};

TEST_P(SwitcherShadow, ShadowDistanceIsFiveTimesTheCameraDistanceWithin150And1000) {
    // A fixed rig leaves the camera where it is put.
    AddRig<game::FixedEngineCamera>("Engine");
    Gather();
    ASSERT_EQ(CameraParent(), "Engine");
    camera->transform().SetLocalPosition({0, GetParam().distance, 0});
    Frames(1);
    EXPECT_FLOAT_EQ(engine::RenderSettings::shadowDistance, GetParam().shadow);
}

INSTANTIATE_TEST_SUITE_P(Distances, SwitcherShadow,
                         ::testing::Values(ShadowCase{200, 1000}, ShadowCase{10, 150}, ShadowCase{50, 250}),
                         [](const ::testing::TestParamInfo<ShadowCase>& info) {
                             const auto& p = info.param;
                             return "RigAt" + gametest::Number(p.distance) + "mShadowTo" +
                                    gametest::Number(p.shadow) + "m";
                         });

// A game controller changes the view with its Y button (button 3), on release like the key "c".
TEST_F(Switcher, AControllersYButtonChangesTheViewToo) {
    Add("OrbitCam");
    Add("CockpitCam");
    Gather();
    ASSERT_EQ(ActiveRig(), "OrbitCam");
    PressC("joystick button 3");
    EXPECT_EQ(ActiveRig(), "CockpitCam");
}

TEST_F(Switcher, AFixedRigKeepsItsOrientationWhileActiveAndGetsItBackWhenLeft) {
    auto* engineRig = AddRig<game::FixedEngineCamera>("Engine");
    AddRig<game::FixedWingCamera>("Wing");
    engineRig->transform().SetLocalEulerAngles({10, 20, 0});
    Gather();
    engine::Quat rest = engineRig->transform().localRotation();
    Frames(60);
    EXPECT_TRUE(engineRig->CameraActive);
    EXPECT_EQ(engineRig->transform().localRotation(), rest) << "not a bit of it moved";
    EXPECT_GT(engineRig->ctdCamera, 50);
    EXPECT_TRUE(engineRig->IsInvoking("randomize"));

    engineRig->transform().SetLocalEulerAngles({50, 0, 0});
    PressC();
    EXPECT_FALSE(engineRig->CameraActive);
    EXPECT_LT(engine::Quat::Angle(engineRig->transform().localRotation(), rest), 0.05f);
    EXPECT_EQ(engineRig->ctdCamera, 0);
    EXPECT_FALSE(engineRig->IsInvoking("randomize"));
}

TEST_F(Switcher, AFlaggedTakeOffMakesAnActiveFixedRigDriftAndTremble) {
    auto* engineRig = AddRig<game::FixedEngineCamera>("Engine");
    engineRig->transform().SetLocalEulerAngles({10, 20, 30});
    Gather();
    game::MissionCreator::alreadyTakeOff() = true;
    engineRig->r = {1, 2, 3};
    engineRig->vibration = 10;
    engineRig->ctdCamera = 0;
    Frames(1);
    // One frame: a drift of (0 + 1) mod 10 + 5 = 6 / 500 degrees (odd parts turn down, even up) and a tremor
    // of 10 / 3000 degrees up on x, as 1 mod 10 is in the first half of the period.
    Vec3 e = engineRig->transform().localEulerAngles();
    EXPECT_NEAR(e.x, 10 - 0.012f + 10.0f / 3000, 1e-3f);
    EXPECT_NEAR(e.y, 20 + 0.012f, 1e-3f);
    EXPECT_NEAR(e.z, 30 - 0.012f, 1e-3f);
}

} // namespace
