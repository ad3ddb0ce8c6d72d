/*
 * Checks two things a game drives frame by frame: calling component methods by name, and reading
 * input. Named calls go out at once through SendMessage or are queued with Invoke and
 * InvokeRepeating, to fire as World::Frame moves game time on. Input is queued or set first and
 * becomes visible at the next Refresh, which also ends the one-frame edges. The order of queueing,
 * stepping and reading is therefore part of what each test checks.
 */
#include "TestComponents.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

using namespace engine;
using coretest::Recorder;
using coretest::Ticker;

namespace {

// The members are initialised in the order they are declared, so the world must come before the
// object and the object before its components.
class Calls : public ::testing::Test {
protected:
    World world;
    Object* o = world.CreateObject("o");
    Recorder* r = o->AddComponent<Recorder>();
    Ticker* t = o->AddComponent<Ticker>();
};

} // namespace

TEST_F(Calls, MessagesReachEveryComponentThatHasTheMethod) {
    o->SendMessage("Bump");
    EXPECT_EQ(r->counter, 1);
    EXPECT_EQ(t->updates, 1);
    o->SendMessage("SetValue", 2.5f);
    EXPECT_FLOAT_EQ(r->lastValue, 2.5f);
    o->SendMessage("SetValue", 3); // whole numbers convert to real arguments
    EXPECT_FLOAT_EQ(r->lastValue, 3.0f);
    const MethodInfo* twice = r->GetType().FindMethod("Twice");
    ASSERT_NE(twice, nullptr);
    // A direct call through the method table returns the result as a variant, here 2 * 21 = 42.
    EXPECT_EQ(std::get<int>(twice->invoke(r, 21, nullptr)), 42);
}

TEST_F(Calls, UnknownNamesAndBadArgumentsAreLoggedNeverFatal) {
    LogCapture log;
    Log::SetEchoToStderr(false);
    o->SendMessage("NoSuchMethod");
    o->SendMessage("SetValue", std::string("fast"));
    r->Invoke("NoSuchMethod", 1);
    // The method exists, so what is refused here is the repeat interval of 0.
    r->InvokeRepeating("Bump", 0, 0);
    Log::SetEchoToStderr(true);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "NoSuchMethod"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "expected a number, got a text"));
    EXPECT_TRUE(
        log.Contains(LogLevel::Error, "Trying to Invoke method: Recorder.NoSuchMethod couldn't be called."));
    // Each of the four calls logs one error at once, without a frame having run, and nothing is
    // left scheduled.
    EXPECT_EQ(log.Count(LogLevel::Error), 4);
    EXPECT_FLOAT_EQ(r->lastValue, 0);
    EXPECT_FALSE(r->IsInvoking());
}

TEST_F(Calls, DeferredAndRepeatingCallsFollowGameTime) {
    r->Invoke("Bump", 0.1f);
    r->InvokeRepeating("SetValue", 0, 1); // a method with an argument gets none: logged, not called
    EXPECT_TRUE(r->IsInvoking("Bump"));
    world.Frame(0.05f);
    EXPECT_EQ(r->counter, 0);
    // The two steps of 0.05 s add up to the delay of 0.1 s, so the call fires in this frame and
    // not in the first.
    world.Frame(0.05f);
    EXPECT_EQ(r->counter, 1);
    EXPECT_FALSE(r->IsInvoking("Bump"));

    t->InvokeRepeating("Bump", 0.1f, 0.1f);
    // The counter rises with both the per-frame update and Bump, so the checks compare differences
    // and tell the two apart by their sum.
    int before = t->updates;
    world.time().timeScale = 0;
    for (int i = 0; i < 10; ++i) {
        world.Frame(0.05f);
    }
    EXPECT_EQ(t->updates - before, 10) << "only the per-frame updates ran while paused";
    world.time().timeScale = 1;
    before = t->updates;
    for (int i = 0; i < 10; ++i) {
        world.Frame(0.05f);
    }
    EXPECT_EQ(t->updates - before, 10 + 5) << "ten updates and five repeats in 0.5 s";
    t->CancelInvoke("Bump");
    EXPECT_FALSE(t->IsInvoking("Bump"));
    before = t->updates;
    // This frame spans two repeat intervals, so a repeat that was still active would push the
    // difference above 1.
    world.Frame(0.2f);
    EXPECT_EQ(t->updates - before, 1);
}

// The first frame runs with the object already destroyed, and the second goes past the due time,
// at 0.15 s. The component is not read afterwards, so the test passes if nothing crashes.
TEST_F(Calls, PendingCallsDieWithTheirBehaviour) {
    r->Invoke("Bump", 0.1f);
    world.Destroy(o);
    world.Frame(0.05f);
    world.Frame(0.1f); // would fire now; the owner is gone
    SUCCEED();
}

TEST(InputAxes, KeysAndAStickOnOneAxisTheOneFurtherOutWins) {
    World world;
    InputState& in = world.input();
    AxisBinding roll;
    roll.name = "Roll";
    roll.positive = {"right"};
    roll.negative = {"left"};
    roll.analog = "gamepad leftx";
    roll.dead = 0.15f;
    in.SetAxis(roll);
    in.SetAnalog("gamepad leftx", 0.1f); // inside the dead zone
    in.Refresh(0.1f);
    EXPECT_EQ(in.GetAxis("Roll"), 0);
    in.SetAnalog("gamepad leftx", -0.6f);
    in.Refresh(0.1f);
    // The stick value is passed on unchanged once outside the dead zone; stretching the remaining
    // range would give about -0.53.
    EXPECT_FLOAT_EQ(in.GetAxis("Roll"), -0.6f);
    in.QueueKey("right", true);
    in.Refresh(0.1f);
    EXPECT_FLOAT_EQ(in.GetAxis("Roll"), -0.6f) << "the key has only ramped to 0.3";
    in.Refresh(0.2f);
    // The key ramps at 3 per second, so after 0.3 s it stands at 0.9 and beats the stick's 0.6.
    // The raw value skips the ramp and is 1 at once.
    EXPECT_FLOAT_EQ(in.GetAxis("Roll"), 0.9f);
    EXPECT_FLOAT_EQ(in.GetAxisRaw("Roll"), 1.0f);
}

// A named axis serves as a button: a key or a controller button bound to it goes down and up once.
TEST(InputAxes, AnAxisUsedAsAButtonReportsTheEdgesOfAnyOfItsKeys) {
    World world;
    InputState& in = world.input();
    AxisBinding change;
    change.name = "Change Camera";
    change.positive = {"c", "joystick button 3"};
    in.SetAxis(change);
    // Uses the second key in the list, so a lookup that stops at the first would fail.
    in.QueueKey("joystick button 3", true);
    in.Refresh(0.1f);
    EXPECT_TRUE(in.GetButtonDown("Change Camera"));
    EXPECT_FALSE(in.GetButtonUp("Change Camera"));
    in.Refresh(0.1f);
    EXPECT_FALSE(in.GetButtonDown("Change Camera")) << "one frame only";
    in.QueueKey("joystick button 3", false);
    in.Refresh(0.1f);
    EXPECT_TRUE(in.GetButtonUp("Change Camera"));
    in.QueueKey("x", true);
    in.Refresh(0.1f);
    EXPECT_FALSE(in.GetButtonDown("Change Camera")) << "a key of no binding";
    // An unknown button name simply reads as not pressed.
    EXPECT_FALSE(in.GetButtonDown("No Such Button"));
}

TEST(InputEdges, DownAndUpLastOneFrameAndTouchesMoveThroughTheirPhases) {
    World world;
    InputState& in = world.input();
    in.QueueKey("c", true);
    in.Refresh(0.02f);
    EXPECT_TRUE(in.GetKeyDown("c"));
    EXPECT_TRUE(in.GetKey("c"));
    in.Refresh(0.02f);
    EXPECT_FALSE(in.GetKeyDown("c"));
    EXPECT_TRUE(in.GetKey("c"));
    in.QueueKey("c", false);
    in.Refresh(0.02f);
    EXPECT_TRUE(in.GetKeyUp("c"));
    in.Refresh(0.02f);
    EXPECT_FALSE(in.GetKeyUp("c"));

    in.QueueTouch(3, {10, 10}, TouchPhase::Began);
    in.Refresh(0.02f);
    ASSERT_EQ(in.touchCount(), 1);
    // Touches are read by their place in the list, 0, and not by the id 3 they were queued with.
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Began);
    in.Refresh(0.02f);
    // Without a new event, a touch that has begun turns stationary by itself.
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Stationary);
    in.QueueTouch(3, {30, 10}, TouchPhase::Moved);
    in.Refresh(0.02f);
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Moved);
    // The delta is the step since the last position: 30 - 10 = 20 in x.
    EXPECT_EQ(in.GetTouch(0).deltaPosition, Vec2(20, 0));
    in.QueueTouch(3, {30, 10}, TouchPhase::Ended);
    in.Refresh(0.02f);
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Ended);
    // An ended touch stays readable for one refresh, so its last phase can be seen, and is dropped
    // by the next.
    in.Refresh(0.02f);
    EXPECT_EQ(in.touchCount(), 0);
}
