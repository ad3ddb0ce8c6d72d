// Frame-loop costs of the core runtime: per-frame updates, messages by name, deferred calls, lookups by type.

#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <benchmark/benchmark.h>

using namespace engine;

namespace {

// Update and Poke do a single addition each, so the timings below come mostly from the engine
// reaching them, not from the work they do.
class Spinner : public Behaviour {
    ROTOR_COMPONENT(Spinner, Behaviour)
public:
    float angle = 0; // degrees turned so far
    void Update() { angle += 1.5f; }
    void Poke() { angle += 1; }
};
ROTOR_REFLECT(Spinner) {
    ROTOR_FIELD(angle, "degrees turned so far");
    // The benchmarks pass this name to SendMessage and Invoke as the string "Poke", so a rename
    // has to change those strings too; the compiler won't catch a mismatch.
    ROTOR_METHOD(Poke);
}

// Has no fields or methods: it is a bystander to the message benchmark and the single match in the
// lookup benchmark.
class Needle : public Behaviour {
    ROTOR_COMPONENT(Needle, Behaviour)
};
ROTOR_REFLECT(Needle) {}

void FrameOver10kUpdates(benchmark::State& state) {
    Log::SetEchoToStderr(false);
    World world;
    for (int i = 0; i < 10000; ++i) {
        world.CreateObject("o")->AddComponent<Spinner>();
    }
    // Runs before the timed loop so that first-frame work for the 10,000 new components stays out
    // of the measurement.
    world.Frame(1.0f / 30);
    for (auto _ : state) {
        world.Frame(0.0f); // no physics step: the per-frame pass alone
    }
}
BENCHMARK(FrameOver10kUpdates)->Unit(benchmark::kMicrosecond);

void MessageByNameToOneObject(benchmark::State& state) {
    World world;
    Object* o = world.CreateObject("o");
    o->AddComponent<Needle>();
    // The one component with a Poke sits between two without it.
    o->AddComponent<Spinner>();
    o->AddComponent<Needle>();
    for (auto _ : state) {
        o->SendMessage("Poke");
    }
    benchmark::DoNotOptimize(o->GetComponent<Spinner>()->angle);
}
BENCHMARK(MessageByNameToOneObject);

void Schedule10kDeferredCallsAndFire(benchmark::State& state) {
    World world;
    auto* s = world.CreateObject("o")->AddComponent<Spinner>();
    for (auto _ : state) {
        for (int i = 0; i < 10000; ++i) {
            // Delays run from 0 to 0.009 s, 1,000 calls at each step (i = 27 waits 0.007 s). All
            // are shorter than the 0.02 s frame below, so each batch comes due there instead of
            // piling up.
            s->Invoke("Poke", 0.001f * static_cast<float>(i % 10));
        }
        world.Frame(0.02f);
    }
}
BENCHMARK(Schedule10kDeferredCallsAndFire)->Unit(benchmark::kMicrosecond);

void FindOneComponentAmong20kObjects(benchmark::State& state) {
    World world;
    for (int i = 0; i < 20000; ++i) {
        Object* o = world.CreateObject("building");
        if (i % 4 == 0) {
            o->AddComponent<Spinner>();
        }
    }
    // Created last, after 20,000 objects of which 5,000 carry a Spinner.
    world.CreateObject("controller")->AddComponent<Needle>();
    for (auto _ : state) {
        benchmark::DoNotOptimize(world.FindObjectOfType<Needle>());
    }
}
BENCHMARK(FindOneComponentAmong20kObjects);

} // namespace

namespace {

// Removing objects from the name and tag indexes must not grow with the number of objects that share a name.
void DestroyAmong50kNamesakes(benchmark::State& state) {
    World world;
    for (int i = 0; i < 50000; ++i) {
        world.CreateObject("building");
    }
    for (auto _ : state) {
        // Creation is timed along with destruction; the pair leaves 50,000 namesakes for the next
        // iteration.
        Object* o = world.CreateObject("building");
        world.DestroyImmediate(o);
    }
}
BENCHMARK(DestroyAmong50kNamesakes);

void UnloadSceneOf20kObjects(benchmark::State& state) {
    World world;
    for (auto _ : state) {
        state.PauseTiming();
        Scene& s = world.CreateScene("City");
        // CreateObject is given no scene, so the new one is made active first for the buildings to
        // land in it.
        world.SetActiveScene(s);
        for (int i = 0; i < 20000; ++i) {
            world.CreateObject("building");
        }
        state.ResumeTiming();
        world.UnloadScene(s);
    }
}
BENCHMARK(UnloadSceneOf20kObjects)->Unit(benchmark::kMillisecond);

} // namespace

namespace {

// One frame's input refresh with ten fingers moving and the game's named axes bound.
void InputRefreshWith10Touches(benchmark::State& state) {
    InputState in;
    for (const char* name : {"Roll", "Pitch", "yaw", "Horizontal", "Vertical"}) {
        AxisBinding b;
        b.name = name;
        b.positive = {"right", "d"};
        b.negative = {"left", "a"};
        b.analog = "gamepad leftx";
        in.SetAxis(b);
    }
    for (int f = 0; f < 10; ++f) {
        // The fingers go down once, before timing, so the loop queues only moves; finger 9 starts
        // at x = 90 and is at 91 in the first timed refresh.
        in.QueueTouch(f, {10.0f * f, 20}, TouchPhase::Began);
    }
    in.Refresh(1.0f / 30);
    float x = 0;
    for (auto _ : state) {
        x += 1;
        for (int f = 0; f < 10; ++f) {
            in.QueueTouch(f, {10.0f * f + x, 20}, TouchPhase::Moved);
        }
        in.Refresh(1.0f / 30);
        benchmark::DoNotOptimize(in.GetTouch(9).position);
    }
}
BENCHMARK(InputRefreshWith10Touches);

} // namespace
