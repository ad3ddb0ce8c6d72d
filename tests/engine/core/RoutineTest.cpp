/*
 * Checks when coroutines started on a behaviour resume and when they end. Each routine of Stepper
 * appends a word to steps after a wait, so the length and order of that list show how far it got.
 * The tests advance time only through Frame and change timeScale to tell game time from real time.
 * routineCount shows whether the World still holds a routine.
 */
#include "TestComponents.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Records the steps of its routines.
class Stepper : public Behaviour {
    ROTOR_COMPONENT(Stepper, Behaviour)
public:
    std::vector<std::string> steps;

    Routine Timed() {
        steps.push_back("begin");
        co_await WaitForSeconds{0.3f};
        steps.push_back("after 0.3 s");
        co_await WaitForSecondsRealtime{0.1f};
        steps.push_back("after 0.1 s real");
    }
    Routine Frames() {
        co_await WaitForNextFrame{};
        steps.push_back("next frame");
        co_await WaitForFixedUpdate{};
        steps.push_back("after step");
        co_await WaitForEndOfFrame{};
        steps.push_back("end of frame");
    }
    Routine Child() {
        co_await WaitForSeconds{0.1f};
        steps.push_back("child done");
    }
    Routine Parent() {
        // The parent stays suspended until the child has run to its end, so "child done" comes
        // before "parent on".
        co_await Child();
        steps.push_back("parent on");
    }
    Routine Forever() {
        // Never ends by itself, so it stops only when something outside stops it, which is what
        // the stop tests need.
        for (;;) {
            steps.push_back("tick");
            co_await WaitForNextFrame{};
        }
    }
};

ROTOR_REFLECT(Stepper) {}

class Routines : public ::testing::Test {
protected:
    World world;
    // Members are initialised in the order of declaration: the object needs the world, and the
    // component needs the object.
    Object* o = world.CreateObject("o");
    Stepper* s = o->AddComponent<Stepper>();
};

} // namespace

TEST_F(Routines, RunAtOnceUntilTheirFirstWait) {
    s->StartCoroutine(s->Timed());
    EXPECT_EQ(s->steps, (std::vector<std::string>{"begin"}));
}

TEST_F(Routines, GameTimeWaitsFreezeAtTimeScaleZeroRealtimeWaitsDoNot) {
    s->StartCoroutine(s->Timed());
    // Leaves the 0.3 s wait at 0.2 s. The 20 paused frames add 2 s of real time but no game time,
    // and one more 0.1 s frame then completes it.
    world.Frame(0.2f);
    EXPECT_EQ(s->steps.size(), 1u);
    world.time().timeScale = 0;
    for (int i = 0; i < 20; ++i) {
        world.Frame(0.1f);
    }
    EXPECT_EQ(s->steps.size(), 1u) << "game time stood still";
    world.time().timeScale = 1;
    world.Frame(0.1f);
    ASSERT_EQ(s->steps.size(), 2u);
    world.time().timeScale = 0;
    // Two frames of 0.05 s make up the 0.1 s real-time wait although game time stands still.
    world.Frame(0.05f);
    world.Frame(0.05f);
    EXPECT_EQ(s->steps.back(), "after 0.1 s real") << "unscaled waits go on while paused";
    EXPECT_EQ(world.routineCount(), 0u);
}

TEST_F(Routines, FrameStepAndEndOfFrameWaits) {
    s->StartCoroutine(s->Frames());
    EXPECT_TRUE(s->steps.empty());
    world.Frame(0.02f);
    // This frame's physics step came before the update, so the routine waits for the next frame's step.
    EXPECT_EQ(s->steps, (std::vector<std::string>{"next frame"}));
    // The physics step comes first in this frame and its end comes last, so both remaining waits
    // finish within one call.
    world.Frame(0.02f);
    EXPECT_EQ(s->steps, (std::vector<std::string>{"next frame", "after step", "end of frame"}));
}

TEST_F(Routines, NestedRoutineRunsFirst) {
    s->StartCoroutine(s->Parent());
    for (int i = 0; i < 6; ++i) {
        world.Frame(0.05f);
    }
    EXPECT_EQ(s->steps, (std::vector<std::string>{"child done", "parent on"}));
}

TEST_F(Routines, StopOnDeactivationStopAndDestruction) {
    RoutineHandle h = s->StartCoroutine(s->Forever());
    world.Frame(0.02f);
    // One "tick" from the start and one from the frame.
    EXPECT_EQ(s->steps.size(), 2u);
    s->StopCoroutine(h);
    world.Frame(0.02f);
    EXPECT_EQ(s->steps.size(), 2u);

    s->StartCoroutine(s->Forever());
    o->SetActive(false);
    world.Frame(0.02f);
    // The third "tick" came from the second start. Deactivating the object ended the routine, so
    // the frame adds none.
    EXPECT_EQ(s->steps.size(), 3u);
    EXPECT_EQ(world.routineCount(), 0u);
    o->SetActive(true);
    s->StartCoroutine(s->Forever());
    world.Destroy(o);
    world.Frame(0.02f);
    world.Frame(0.02f);
    EXPECT_EQ(world.routineCount(), 0u);
}

TEST_F(Routines, StartingOnAnInactiveObjectIsAnErrorNotACrash) {
    o->SetActive(false);
    EXPECT_FALSE(s->StartCoroutine(s->Forever()));
}
