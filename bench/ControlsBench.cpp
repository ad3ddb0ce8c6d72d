// Controls costs on a phone: a frame of the flight HUD's controls (the HUD file's pads, slider, pedals and
// hints, with the stick steering a helicopter adapter by tilt) while ten fingers move on the screen, and one
// stick step on its own.

#include "HudWorld.h"
#include "engine/core/Application.h"
#include "engine/core/World.h"
#include "game/controls/JoystickManche.h"

#include <benchmark/benchmark.h>

namespace {

// The HUD on a 1280 x 720 phone screen with a helicopter adapter to steer, settled for half a second.
struct HudOnAPhone {
    HudOnAPhone() {
        engine::Application::SetPlatform(engine::RuntimePlatform::Android);
        benchsupport::SettleHud(world);
        stick = world.FindObjectOfType<game::JoystickManche>();
    }
    ~HudOnAPhone() { engine::Application::SetPlatform(engine::RuntimePlatform::Headless); }

    engine::World world;
    game::JoystickManche* stick = nullptr;
};

void HudFrameWithTenFingers(benchmark::State& state) {
    HudOnAPhone h;
    engine::InputState& in = h.world.input();
    for (int f = 0; f < 10; ++f) {
        in.QueueTouch(f, {100.0f + 110 * f, 100}, engine::TouchPhase::Began);
    }
    h.world.Frame(0.0f);
    float y = 100;
    for (auto _ : state) {
        y = y > 600 ? 100 : y + 3;
        for (int f = 0; f < 10; ++f) {
            in.QueueTouch(f, {100.0f + 110 * f, y}, engine::TouchPhase::Moved);
        }
        h.world.Frame(0.0f); // no physics step: the pads' polling, the UI's pointer routing and layout
    }
}
BENCHMARK(HudFrameWithTenFingers)->Unit(benchmark::kMicrosecond);

void StickStep(benchmark::State& state) {
    HudOnAPhone h;
    for (auto _ : state) {
        h.stick->FixedUpdate();
    }
}
BENCHMARK(StickStep)->Unit(benchmark::kNanosecond);

} // namespace
