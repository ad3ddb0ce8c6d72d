// Engine sound, effects, damage and instruments: one flight frame of a hovering Bell47 with its four engine
// sounds, exhaust and dust puffs, watched by the HUD's instruments (flat dials, labels and the instrument
// camera's three gauges), and the destruction of a Bell47 with the frame that follows it.

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/data/Resources.h"
#include "engine/physics/Collider.h"
#include "game/flight/ChopperController.h"
#include "game/flight/ChopperHealth.h"

#include <benchmark/benchmark.h>
#include <optional>

namespace {

constexpr float kFrame = 1.0f / 30; // s

// A ground box, a listener, the Bell47 5 m above the ground and, when asked, the HUD.
struct Flight {
    explicit Flight(bool withHud) {
        engine::Log::SetEchoToStderr(false);
        engine::AudioSystem::SetPreferredBackend(engine::AudioBackend::Loopback);
        engine::Application::SetAssetsPath(ROTOR_ASSETS_DIR);
        engine::Screen::SetSize(1280, 720);
        engine::Object* ground = world.CreateObject("Ground");
        ground->transform().SetPosition({0, -0.5f, 0});
        ground->AddComponent<engine::BoxCollider>()->size = {500, 1, 500};
        world.CreateObject("Ears")->AddComponent<engine::AudioListener>();
        if (withHud) {
            world.Instantiate(*engine::Resources::LoadTemplate("HUD"));
        }
        heli = world.Instantiate(*engine::Resources::LoadTemplate("Helicopter/Bell47"), {0, 5, 0},
                                 engine::Quat::Identity());
        chopper = heli->GetComponent<game::ChopperController>();
        game::ChopperController::isLanded() = false;
    }
    ~Flight() { engine::AudioSystem::SetPreferredBackend(engine::AudioBackend::Device); }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            world.Frame(kFrame);
        }
    }

    engine::World world;
    engine::Object* heli = nullptr;
    game::ChopperController* chopper = nullptr;
};

void HoverFrameWithSoundsEffectsAndInstruments(benchmark::State& state) {
    Flight f(true);
    f.Frames(90); // the engine boots and its loops start
    for (auto _ : state) {
        f.chopper->motorInput = f.chopper->motorInputNext = 0.49f; // hover: the body stays near 5 m
        f.world.Frame(kFrame);
    }
}
BENCHMARK(HoverFrameWithSoundsEffectsAndInstruments)->Unit(benchmark::kMicrosecond);

void DestroyTheBell47AndTheNextFrame(benchmark::State& state) {
    std::optional<Flight> f;
    for (auto _ : state) {
        state.PauseTiming();
        f.reset();
        f.emplace(false);
        f->Frames(5);
        auto* health = f->heli->GetComponent<game::ChopperHealth>();
        state.ResumeTiming();
        health->DestroyChopper();
        f->world.Frame(kFrame);
    }
}
BENCHMARK(DestroyTheBell47AndTheNextFrame)->Unit(benchmark::kMicrosecond)->Iterations(50);

} // namespace
