// The clear-view and cockpit rigs: the limits of looking around, the cockpit's centring and its fresh start
// on every activation, and the centre-view button.

#include "CameraTestScene.h"
#include "engine/core/Application.h"
#include "engine/data/InputAxes.h"
#include "engine/data/Resources.h"
#include "game/cameras/CenterViewController.h"
#include "game/cameras/FixedEngineCamera.h"
#include "game/support/ParamNames.h"

#include <cmath>

namespace {

using engine::Quat;
using engine::Vec3;

// Turns the clear-view and cockpit rigs by dragging or by setting their angles, then checks where
// the view stops and how it returns to straight ahead. The drag tests feed mouse input frame by
// frame, and the others ask for centring through the controller's clicked(), the HUD button or a
// key, or switch away and back. A request shows as canCenterView on the rig. Rigs must be added
// and gathered first, because the switcher decides which one is active.
struct LimitCase {
    bool cockpit; // the cockpit rig, or the clear-view rig
    Vec3 drag;    // direction the finger keeps moving, pixels per frame
    bool heading; // the limit is on the heading (local y), or on the pitch (local x)
    float limit;  // degrees in [0, 360)
};

class LookAround : public camtest::CameraScene, public ::testing::WithParamInterface<LimitCase> {};

// Inside the allowed arcs: pitch from 70 up (290) to 50 down, heading from 130 left (230) to 115 right.
bool Allowed(const Vec3& e) {
    const float slack = 1e-3f;
    // Angles run from 0 to 360, so each allowed arc wraps through 0 and needs "or": a pitch of 70
    // up reads 290 and passes, while 180 fails both halves.
    bool pitch = e.x <= 50 + slack || e.x >= 290 - slack;
    bool heading = e.y <= 115 + slack || e.y >= 230 - slack;
    return pitch && heading;
}

TEST_P(LookAround, ADragNeverTurnsTheViewPastItsLimit) {
    const LimitCase& c = GetParam();
    // The two rig classes are siblings, so one branch is cast to the base to give the conditional
    // a common type.
    game::AircraftCamera* rig = c.cockpit
                                    ? static_cast<game::AircraftCamera*>(AddRig<game::CockpitCam>("Rig"))
                                    : AddRig<game::ClearviewCam>("Rig");
    Gather();
    ASSERT_TRUE(rig->CameraActive);
    Vec3 p{500, 300, 0};
    // The move is queued before the press, so the drag begins at this point and not with a jump to
    // it.
    world.input().QueueMouseMove({p.x, p.y});
    world.input().QueueMouseButton(0, true);
    Frames(1);
    for (int i = 0; i < 120; ++i) {
        p += c.drag;
        world.input().QueueMouseMove({p.x, p.y});
        Frames(1);
        // Checked in every frame, since a view that swung through the forbidden arc and came out
        // on the other side could still end at an allowed angle.
        ASSERT_TRUE(Allowed(rig->transform().localEulerAngles())) << "frame " << i;
    }
    Vec3 e = rig->transform().localEulerAngles();
    // Staying inside is not enough: 120 frames of 15 pixels, 1800 in all, must bring the view
    // right up to the limit.
    EXPECT_NEAR(c.heading ? e.y : e.x, c.limit, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Rigs, LookAround,
    ::testing::Values(LimitCase{false, {15, 0, 0}, true, 115}, LimitCase{false, {-15, 0, 0}, true, 230},
                      LimitCase{false, {0, -15, 0}, false, 50}, LimitCase{false, {0, 15, 0}, false, 290},
                      LimitCase{true, {15, 0, 0}, true, 115}, LimitCase{true, {-15, 0, 0}, true, 230},
                      LimitCase{true, {0, -15, 0}, false, 50}, LimitCase{true, {0, 15, 0}, false, 290}),
    [](const ::testing::TestParamInfo<LimitCase>& info) {
        const auto& p = info.param;
        // Each drag is along one axis. x is tested first, so {0, -15, 0} falls through to "Down".
        return std::string(p.cockpit ? "Cockpit" : "Clearview") + "Drag" +
               (p.drag.x > 0   ? "Right"
                : p.drag.x < 0 ? "Left"
                : p.drag.y > 0 ? "Up"
                               : "Down") +
               (p.heading ? "HeadingStopsAt" : "PitchStopsAt") + gametest::Number(p.limit);
    });

class Cockpit : public camtest::CameraScene {
protected:
    void SetUp() override {
        CameraScene::SetUp();
        cockpit = AddRig<game::CockpitCam>("CockpitCam");
        // A second rig gives the key "c" another view to go to, so the tests can leave the cockpit
        // and come back.
        AddRig<game::FixedEngineCamera>("Engine");
        Gather();
        ASSERT_TRUE(cockpit->CameraActive) << "the cockpit comes before the engine rig";
    }

    // Frames at 60 per second until the centring ends, at most 100.
    int FramesToCentre() {
        int frames = 0;
        // The cap ends the loop if centring never finishes, and the 100 returned then fails the
        // caller's comparison.
        while (cockpit->canCenterView && frames < 100) {
            Frames(1, 1.0f / 60);
            ++frames;
        }
        return frames;
    }

    game::CockpitCam* cockpit = nullptr;
};

TEST_F(Cockpit, CentringSnapsStraightAheadWithin32FramesAnd31AfterTheFirst) {
    auto* button = world.CreateObject("CenterView")->AddComponent<game::CenterViewController>();
    // Both passes use the same rig and start angles, so the second also covers a rig that has
    // already centred once; it takes one frame less.
    for (int expected : {32, 31}) {
        cockpit->transform().SetLocalEulerAngles({30, 100, 0});
        Frames(1);
        button->clicked();
        EXPECT_EQ(FramesToCentre(), expected);
        EXPECT_EQ(cockpit->transform().localRotation(), Quat::Identity());
    }
}

TEST_F(Cockpit, TheHudsCentreViewButtonCentresTheActiveView) {
    engine::Application::SetAssetsPath(ROTOR_ASSETS_DIR);
    engine::LoadInputAxes(world);
    engine::Object* hud = engine::Resources::LoadTemplate("HUD");
    ASSERT_NE(hud, nullptr);
    world.Instantiate(*hud);
    Frames(1);
    // Instantiate() names the copy with the suffix "(Clone)", so the path starts with that name.
    engine::Object* button = world.Find("HUD(Clone)/CameraButtons/ButtonCenterView");
    ASSERT_NE(button, nullptr);
    ASSERT_NE(world.Find("HUD(Clone)/CameraButtons/ButtonChangeCamera"), nullptr) << "grouped with it";
    button->SendMessage("OnClick");
    EXPECT_TRUE(cockpit->canCenterView);
}

TEST_F(Cockpit, EveryActivationStartsLookingStraightAhead) {
    cockpit->transform().SetLocalEulerAngles({20, 60, 0});
    Frames(1);
    // With two rigs, the first press activates the engine view and the second wraps round to the
    // cockpit, which makes this a new activation.
    PressC();
    PressC();
    ASSERT_TRUE(cockpit->CameraActive);
    EXPECT_EQ(cockpit->transform().localRotation(), Quat::Identity());
}

// Separate from the Cockpit fixture, whose SetUp() already adds and gathers two rigs; here each
// test picks its own.
class CentreView : public camtest::CameraScene {};

TEST_F(CentreView, WithTheChaseViewActiveTheButtonCentresOnlyTheOrbitRig) {
    auto* orbit = AddRig<game::OrbitCam>("OrbitCam");
    auto* clear = AddRig<game::ClearviewCam>("ClearviewCam");
    auto* cockpit = AddRig<game::CockpitCam>("CockpitCam");
    Gather();
    ASSERT_TRUE(orbit->CameraActive);
    world.CreateObject("CenterView")->AddComponent<game::CenterViewController>()->clicked();
    // No frame runs after the click, so the flag must be set by clicked() itself.
    EXPECT_TRUE(orbit->canCenterView);
    EXPECT_FALSE(clear->canCenterView);
    EXPECT_FALSE(cockpit->canCenterView);
}

// The keyboard's "v" and a controller's X button (button 2) centre the view like the HUD's button.
TEST_F(CentreView, TheKeyVAndAControllersXButtonCentreTheView) {
    auto* cockpit = AddRig<game::CockpitCam>("CockpitCam");
    // Created before Gather(), so the controller has had frames to start in before a key arrives.
    world.CreateObject("CenterView")->AddComponent<game::CenterViewController>();
    Gather();
    for (const char* key : {"v", "joystick button 2"}) {
        cockpit->transform().SetLocalEulerAngles({30, 100, 0});
        PressC(key);
        EXPECT_TRUE(cockpit->canCenterView) << key << ": centring, which takes about a second";
    }
}

} // namespace
