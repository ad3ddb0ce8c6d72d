// The menu camera's shots: the order and timing of a sequence, shots that play once, repeated start
// requests, a shot that leaves the camera in world space, and what a shot does to its pivot.

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "game/cameras/CameraAnimationPlayer.h"
#include "game/cameras/CameraAnimator.h"
#include "game/cameras/SmoothLookAt.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {

using game::AnimationType;
using game::CameraPivot;

// Game time per frame, s. It is also the unit of the tolerance on shot times, since a clock can
// notice the end of a shot only on a frame.
constexpr float kFrame = 0.05f;

// Notes the current shot at every change the sequence announces.
class ShotLog : public engine::Behaviour {
    ROTOR_COMPONENT(ShotLog, engine::Behaviour)
public:
    std::vector<float> times; // game time of each change, s
    void OnChangeCamera() { times.push_back(engine::Time::time()); }
};
// The change arrives as a message by name, which finds the method through this registration.
ROTOR_REFLECT(ShotLog) {
    ROTOR_METHOD(OnChangeCamera);
}

// A menu camera, a target to aim at, an animator with one empty sequence, and a player that starts
// it. A test fills the sequence with AddShot, calls Start, then lets game time pass with Run and
// looks at the camera, the pivots or the log.
class CameraShots : public ::testing::Test {
protected:
    CameraShots() {
        engine::Object* camera = world.CreateObject("CameraMenu");
        camera->AddComponent<engine::Camera>();
        target = world.CreateObject("Target");
        target->transform().SetPosition({0, 1, 0});
        engine::Object* animatorObject = world.CreateObject("Animator");
        // Inactive until Start, so that the shots can be added before the animator begins to run.
        animatorObject->SetActive(false);
        animator = animatorObject->AddComponent<game::CameraAnimator>();
        animator->cameraToAnimate = camera->GetComponent<engine::Camera>();
        animator->listOfCameraPivotsController.emplace_back();
        animator->listOfCameraPivotsController[0].sequenceName = "Aircraft";
        engine::Object* playerObject = world.CreateObject("Player");
        player = playerObject->AddComponent<game::CameraAnimationPlayer>();
        // The log shares the player's object because the announcement of a change reaches it
        // there.
        log = playerObject->AddComponent<ShotLog>();
    }

    // A still shot of the given length from a pivot at (10 i, 2, 0), reporting its end to the player.
    CameraPivot& AddShot(float seconds, AnimationType type = AnimationType::look_at) {
        CameraPivot shot;
        shot.animationType = type;
        shot.time = seconds;
        // The number of shots so far gives the new pivot its number and its place, so ShotShown
        // can later tell the shots apart by name.
        const int i = static_cast<int>(sequence().listOfCameraPivots.size());
        shot.pivot = world.CreateObject("Pivot" + std::to_string(i));
        shot.pivot->transform().SetPosition({10.0f * static_cast<float>(i), 2, 0});
        shot.targetLookAt = target;
        shot.eventTarget = &player->gameObject();
        sequence().listOfCameraPivots.push_back(shot);
        // Refers to the stored copy, so a caller can still adjust the shot. The tests finish with
        // it before they add another one.
        return sequence().listOfCameraPivots.back();
    }
    game::Sequence& sequence() { return animator->listOfCameraPivotsController[0]; }
    engine::Camera& camera() { return *animator->cameraToAnimate; }

    // Call it after the last AddShot. The blanks around the name are deliberate: the sequence is
    // stored as "Aircraft" and must be found all the same.
    void Start() {
        animator->gameObject().SetActive(true);
        player->StartCameraAnimation(" Aircraft ");
    }
    void Run(float seconds) {
        // Rounded to whole frames: 0.5 s is 10 frames, and cutting off a quotient just below 10
        // would lose one.
        for (int i = 0, n = static_cast<int>(std::lround(seconds / kFrame)); i < n; ++i) {
            world.Frame(kFrame);
        }
    }
    // The shot the camera hangs from: the number of its pivot.
    int ShotShown() {
        const engine::Transform* parent = camera().transform().parent();
        // Drops the five letters of "Pivot" and reads the rest as the number; -1 means that the
        // camera has no parent.
        return parent ? std::stoi(parent->gameObject().name().substr(5)) : -1;
    }

    engine::World world;
    engine::Object* target = nullptr;
    game::CameraAnimator* animator = nullptr;
    game::CameraAnimationPlayer* player = nullptr;
    ShotLog* log = nullptr;
};

// With every shot repeating, changes fall at 4, 10, 15, 19 and 25 s, so 17 s shows shot 0 again.
// If the first plays once, shot 1 follows at 15 s and lasts until 21, and shot 2 until 26, which
// gives 1, 2, 1 for the last three samples.
struct CycleCase {
    const char* name;
    bool firstRepeats;      // repeateThisPoint of the first shot
    std::vector<int> order; // shots shown at 2, 7, 12, 17, 23 and 27 s
};

class ShotCycle : public CameraShots, public ::testing::WithParamInterface<CycleCase> {};

TEST_P(ShotCycle, ShotsOfFourSixAndFiveSecondsChangeAtFourTenFifteenAndNineteen) {
    AddShot(4).repeateThisPoint = GetParam().firstRepeats;
    AddShot(6);
    AddShot(5);
    Start();
    std::vector<int> shown;
    float at = 0;
    for (float sample : {2.f, 7.f, 12.f, 17.f, 23.f, 27.f}) {
        Run(sample - at);
        at = sample;
        shown.push_back(ShotShown());
    }
    EXPECT_EQ(shown, GetParam().order);
    // Stops here if changes are missing, since the loop below reads five entries.
    ASSERT_GE(log->times.size(), 5u);
    // The clocks count frames, so each change may come up to a frame late.
    const std::vector<float> changes = {0, 4, 10, 15, GetParam().firstRepeats ? 19.f : 21.f};
    // Times count from the first announcement. Lateness adds up from shot to shot, so change 4 may
    // be 4 x 0.05 = 0.2 s late while change 0 has almost no slack.
    for (size_t i = 0; i < changes.size(); ++i) {
        EXPECT_NEAR(log->times[i] - log->times[0], changes[i], kFrame * static_cast<float>(i) + 1e-3f)
            << "change " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(CameraShots, ShotCycle,
                         ::testing::Values(CycleCase{"AllRepeat", true, {0, 1, 2, 0, 1, 2}},
                                           CycleCase{"FirstPlaysOnce", false, {0, 1, 2, 1, 2, 1}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CameraShots, ASecondStartRequestChangesNothing) {
    AddShot(4);
    AddShot(6);
    Start();
    Run(1);
    player->StartCameraAnimation("Aircraft");
    EXPECT_EQ(log->times.size(), 1u);
    EXPECT_EQ(ShotShown(), 0);
    // 1 + 4 = 5 s since the start, past the first shot's 4 s, so the second request did not hold
    // the sequence back.
    Run(4);
    EXPECT_EQ(ShotShown(), 1) << "the clock went on";

    engine::LogCapture messages;
    // The error is expected, so it is kept off stderr while the capture still receives it. The
    // setting is shared by the whole process and has to be turned on again.
    engine::Log::SetEchoToStderr(false);
    player->StartCameraAnimation("Nobody");
    engine::Log::SetEchoToStderr(true);
    EXPECT_TRUE(messages.Contains(engine::LogLevel::Error, "Dependence sequence not found"));
}

TEST_F(CameraShots, ALookAtNoParentShotLeavesTheCameraInWorldSpaceAimingAtTheTarget) {
    AddShot(5, AnimationType::look_at_no_parent);
    Start();
    Run(0.5f);
    engine::Transform& view = camera().transform();
    EXPECT_EQ(view.parent(), nullptr);
    EXPECT_LT((view.position() - engine::Vec3{0, 2, 0}).Length(), 1e-4f) << "where the pivot put it";
    const engine::Vec3 toTarget = (target->transform().position() - view.position()).Normalized();
    // The pivot is at (0, 2, 0) and the target at (0, 1, 0), so the camera looks straight down;
    // 0.9999 allows an error of about 0.8 degrees.
    EXPECT_GT(engine::Vec3::Dot(view.forward(), toTarget), 0.9999f);
}

struct PivotCase {
    const char* name;
    engine::Vec3 pivotPosition;
    engine::Vec3 during, after; // the pivot's local position
};

class PivotPlacement : public CameraShots, public ::testing::WithParamInterface<PivotCase> {};

// Samples the pivot at 1 s, within the 2 s shot, and at 3 s, after its end. A position that is set
// replaces the pivot's own and ends at zero, not back at the (3, 0, 0) it had before; a zero
// position leaves (3, 0, 0) untouched throughout.
TEST_P(PivotPlacement, AZeroPivotPositionLeavesThePivotAlone) {
    CameraPivot& shot = AddShot(2, AnimationType::fix);
    shot.pivotPosition = GetParam().pivotPosition;
    shot.eventTarget = nullptr; // the sequence rests after it
    shot.pivot->transform().SetLocalPosition({3, 0, 0});
    Start();
    Run(1);
    EXPECT_EQ(shot.pivot->transform().localPosition(), GetParam().during);
    Run(2);
    EXPECT_EQ(shot.pivot->transform().localPosition(), GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(CameraShots, PivotPlacement,
                         ::testing::Values(PivotCase{"Zero", {0, 0, 0}, {3, 0, 0}, {3, 0, 0}},
                                           PivotCase{"Set", {1, 2, 3}, {1, 2, 3}, {0, 0, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

// A turning shot hangs the camera from the turning object's first child and turns it; the end stops and
// squares the turning object and turns the aimer off.
TEST_F(CameraShots, ATurningShotTurnsItsObjectUntilItEnds) {
    engine::Object* orbit = world.CreateObject("Orbit");
    auto* turning = orbit->AddComponent<game::RotateObject>();
    // Off at first, so any turning seen later was started by the shot.
    turning->SetEnabled(false);
    world.CreateObject("Pivot0", &orbit->transform())->transform().SetLocalPosition({0, 0, -10});
    CameraPivot& shot = AddShot(3, AnimationType::rotate_look_at);
    shot.pivotRotateObject = turning;
    shot.axisRotationSpeed = {0, 30, 0};
    shot.eventTarget = nullptr;
    Start();
    Run(2);
    // AddShot has made a second object called Pivot0, outside the orbit, so the name cannot tell
    // which one holds the camera. The grandparent can.
    EXPECT_EQ(camera().transform().parent()->parent(), &orbit->transform());
    // 30 degrees a second for 2 s; the tolerance of 2 covers one frame's turn of 1.5 degrees.
    EXPECT_NEAR(orbit->transform().localEulerAngles().y, 60, 2);
    EXPECT_TRUE(camera().GetComponent<game::SmoothLookAt>()->enabled());
    // 3.5 s in all, past the end at 3 s. By then the orbit had turned about 90 degrees, so an
    // identity rotation shows that it was set back and not merely stopped.
    Run(1.5f);
    EXPECT_FALSE(turning->enabled());
    EXPECT_EQ(orbit->transform().localRotation(), engine::Quat::Identity());
    EXPECT_FALSE(camera().GetComponent<game::SmoothLookAt>()->enabled());
}

} // namespace
