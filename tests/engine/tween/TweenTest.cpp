/*
 * Starts tweens on an object, steps a world by fixed frames and checks positions, angles, scales
 * and completion messages at known times. A tween is a component on the object it moves, so it
 * advances with World::Frame and is gone from the object after it finishes. The expected values
 * follow from counting frames: ten frames of 0.1 s make up a duration of 1. The fade overlay is
 * tested the same way, with its quads read from the UI system.
 */
#include "engine/tween/Tween.h"

#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/tween/FadeOverlay.h"
#include "engine/ui/UiSystem.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Counts the completion messages it receives.
class Arrival : public Behaviour {
    ROTOR_COMPONENT(Arrival, Behaviour)
public:
    int arrived = 0; // calls of Arrived
    void Arrived() { ++arrived; }
};
ROTOR_REFLECT(Arrival) {
    // Makes the method reachable by its name, which is how the onComplete text "Arrived" gets to
    // it.
    ROTOR_METHOD(Arrived);
}

class Tweens : public ::testing::Test {
protected:
    // Runs frames of 0.1 s (a float step, as the frame loop gets it).
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) {
            world.Frame(0.1f);
        }
    }
    // The order of these members matters: they are initialised from top to bottom, and box needs
    // the world while arrival needs the box.
    World world;
    Object* box = world.CreateObject("Box");
    Arrival* arrival = box->AddComponent<Arrival>();
};

} // namespace

TEST(Easing, EveryCurveStartsAtZeroAndEndsAtOne) {
    // The loop goes through the enum by number, so it covers the curves up to EaseOutBack. A curve
    // added behind that one needs a new end value here.
    for (int e = 0; e <= static_cast<int>(Ease::EaseOutBack); ++e) {
        Ease ease = static_cast<Ease>(e);
        EXPECT_EQ(EvaluateEase(ease, 0), 0.0f) << e;
        EXPECT_EQ(EvaluateEase(ease, 1), 1.0f) << e;
        // Times outside 0 to 1 give the value of the nearer end.
        EXPECT_EQ(EvaluateEase(ease, -3), 0.0f) << e;
        EXPECT_EQ(EvaluateEase(ease, 7), 1.0f) << e;
        float mid = EvaluateEase(ease, 0.5f);
        // The upper bound lies above 1 because some curves overshoot their target on the way.
        EXPECT_TRUE(mid > 0 && mid < 1.5f) << e << " at 0.5: " << mid;
    }
    EXPECT_FLOAT_EQ(EvaluateEase(Ease::Linear, 0.3f), 0.3f);
    EXPECT_GE(EvaluateEase(kDefaultEase, 0.1f), 0.5f) << "the default answers at once";
}

TEST_F(Tweens, AMoveArrivesExactlyAtItsTargetAtItsEndTime) {
    box->transform().SetPosition({1, 2, 3});
    Tween::MoveTo(*box, {4, -5, 6.5f}, {.duration = 1, .onComplete = "Arrived"});
    // At 0.9 s the move is still under way; the tenth frame ends it. The comparisons are exact, so
    // the last step has to set the target itself and not a rounded sum.
    Run(9);
    EXPECT_NE(box->transform().position(), Vec3(4, -5, 6.5f));
    EXPECT_EQ(Tween::CountRunning(*box), 1);
    Run(1);
    EXPECT_EQ(box->transform().position(), Vec3(4, -5, 6.5f));
    EXPECT_EQ(arrival->arrived, 1);
    EXPECT_EQ(Tween::CountRunning(*box), 0);
    // Further frames must not send the completion message a second time.
    Run(3);
    EXPECT_EQ(arrival->arrived, 1);
    EXPECT_EQ(box->GetComponent<Tween>(), nullptr) << "a finished tween removes itself";
}

TEST_F(Tweens, OptionsShapeTheMove) {
    Object* parent = world.CreateObject("Parent");
    // With the parent at x = 100, a move that mixed up local and world coordinates would be off by
    // 100.
    parent->transform().SetPosition({100, 0, 0});
    box->transform().SetParent(&parent->transform(), false);
    box->transform().SetLocalPosition({1, 1, 1});
    // Only local x and y, after a delay, linear.
    Tween::MoveTo(
        *box, {0, 0, 9},
        {.duration = 1, .delay = 0.5f, .ease = Ease::Linear, .local = true, .axes = kTweenX | kTweenY});
    // Five frames use up the delay of 0.5 s. Five more bring the linear move half-way, so x goes
    // from 1 to 0.5, and the last five end it. The z of 9 in the target is ignored because z is
    // not among the axes.
    Run(5);
    EXPECT_EQ(box->transform().localPosition(), Vec3(1, 1, 1)) << "still waiting";
    Run(5);
    EXPECT_NEAR(box->transform().localPosition().x, 0.5f, 1e-5);
    Run(5);
    EXPECT_EQ(box->transform().localPosition(), Vec3(0, 0, 1));

    Tween::RotateTo(*box, {0, 0, 350}, {.duration = 1, .ease = Ease::Spring, .local = true, .axes = kTweenZ});
    Run(10);
    EXPECT_NEAR(box->transform().localEulerAngles().z, 350, 1e-3) << "the short way round, -10 degrees";
    Tween::ScaleTo(*box, {2, 2, 2}, {.duration = 0.5f});
    Run(5);
    EXPECT_EQ(box->transform().localScale(), Vec3(2, 2, 2));
}

TEST_F(Tweens, ANewTweenOfTheSameKindReplacesTheRunningOne) {
    // The bobbing pattern: down 1 over 1 s, and half-way through, up 1 from wherever it is.
    Tween* down = Tween::MoveBy(*box, {0, -1, 0}, {.duration = 1, .ease = Ease::Linear, .axes = kTweenY});
    Tween* sideways = Tween::MoveBy(*box, {3, 0, 0}, {.duration = 1, .ease = Ease::Linear, .axes = kTweenX});
    Run(5);
    EXPECT_NEAR(box->transform().position().y, -0.5f, 1e-5);
    // The new move starts at -0.5, where the old one was stopped, and ends at 0.5. The sideways
    // tween has half its second left and finishes at 3 within the same ten frames.
    Tween* up = Tween::MoveBy(*box, {0, 1, 0}, {.duration = 1, .ease = Ease::Linear, .axes = kTweenY});
    EXPECT_FALSE(down->running());
    EXPECT_TRUE(sideways->running()) << "tweens on other axes are left alone";
    EXPECT_TRUE(up->running());
    Run(10);
    EXPECT_NEAR(box->transform().position().y, 0.5f, 1e-5);
    EXPECT_EQ(box->transform().position().x, 3.0f);
    // Both use default options, so the kind of the tween is what keeps them apart.
    auto* turn = Tween::RotateTo(*box, {0, 90, 0}, {});
    Tween::MoveBy(*box, {1, 0, 0}, {});
    EXPECT_TRUE(turn->running()) << "another kind runs beside it";
}

TEST_F(Tweens, TweensFreezeWhileTheGameIsPaused) {
    Tween::MoveTo(*box, {10, 0, 0}, {.duration = 1, .ease = Ease::Linear, .axes = kTweenX});
    Run(3);
    float x = box->transform().position().x;
    world.time().timeScale = 0;
    Run(20);
    EXPECT_EQ(box->transform().position().x, x);
    // This one runs its five frames while the time scale is still 0, beside the frozen move along
    // x.
    Tween::MoveTo(*box, {0, 0, 5}, {.duration = 0.5f, .axes = kTweenZ, .ignoreTimeScale = true});
    Run(5);
    EXPECT_EQ(box->transform().position().z, 5.0f) << "unless told to ignore the time scale";
    world.time().timeScale = 1;
    // Three frames ran before the pause, so seven more complete the second. Had the pause counted,
    // the move would have ended long before.
    Run(7);
    EXPECT_EQ(box->transform().position().x, 10.0f);
}

TEST_F(Tweens, TheFadeOverlayReachesItsOpacity) {
    Screen::SetSize(1280, 720);
    FadeOverlay& fade = FadeOverlay::Add(world);
    EXPECT_EQ(&FadeOverlay::Add(world), &fade) << "one overlay";
    fade.FadeTo(0.7f, 0.3f);
    Run(2);
    // Two of the three frames have passed, so the opacity must lie strictly between its start and
    // its target.
    EXPECT_GT(fade.opacity, 0.0f);
    EXPECT_LT(fade.opacity, 0.7f);
    Run(1);
    EXPECT_EQ(fade.opacity, 0.7f);
    EXPECT_FALSE(fade.isFading());
    std::vector<UiQuad> quads;
    world.GetSystem<UiSystem>().BuildDrawList(quads);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_FLOAT_EQ(quads[0].color.a, 0.7f);
    // Corner 2 lies opposite the origin, so it holds the full width and height.
    EXPECT_EQ(quads[0].corners[2], Vec2(1280, 720)) << "the whole screen";

    fade.FadeTo(0, 0.4f);
    world.time().timeScale = 0;
    Run(10);
    EXPECT_EQ(fade.opacity, 0.7f) << "fades run in game time";
    world.time().timeScale = 1;
    Run(4);
    EXPECT_EQ(fade.opacity, 0.0f);
    // One more frame runs at opacity 0 before the draw list is expected to be empty.
    Run(1);
    quads.clear();
    world.GetSystem<UiSystem>().BuildDrawList(quads);
    EXPECT_TRUE(quads.empty());
}
