// The per-frame sound update: 64 playing positional sources get a new position, volume and pitch, and the
// listener moves, as when a city full of traffic follows its objects. Target: under 0.1 ms per frame, both
// for the server calls alone and for the scene system that reads them from components.

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioServer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <vector>

namespace {

constexpr int kSources = 64;
constexpr int kRate = 48000; // Hz

// Half a second of a low hum, as 16-bit samples.
std::vector<int16_t> Hum() {
    std::vector<int16_t> samples(kRate / 2);
    for (size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<int16_t>(8000 * std::sin(0.05 * static_cast<double>(i)));
    }
    return samples;
}

void BM_AudioUpdate64Sources(benchmark::State& state) {
    using engine::Vec3;
    engine::AudioServer server{{engine::AudioBackend::Loopback, kRate}};
    engine::AudioClipId clip = server.CreateClip("hum", Hum(), 1, kRate);
    std::vector<engine::AudioSourceId> sources;
    for (int i = 0; i < kSources; ++i) {
        engine::AudioSourceId s = server.CreateSource();
        server.SetClip(s, clip);
        server.SetLoop(s, true);
        server.SetMinDistance(s, 100);
        server.Play(s);
        sources.push_back(s);
    }
    float t = 0;
    for (auto _ : state) {
        t += 0.02f;
        server.SetListener({std::sin(t), 50, t}, Vec3::Forward(), Vec3::Up());
        for (size_t i = 0; i < sources.size(); ++i) {
            float phase = t + static_cast<float>(i);
            server.SetPosition(sources[i], {100 * std::cos(phase), 2, 100 * std::sin(phase)});
            server.SetVolume(sources[i], 0.5f + 0.4f * std::sin(phase));
            server.SetPitch(sources[i], 1.0f + 0.3f * std::cos(phase));
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(sources.size()));
}
BENCHMARK(BM_AudioUpdate64Sources)->Unit(benchmark::kMicrosecond);

// The same through the scene: 64 sources on objects moved by code, their volume and pitch fields changed, and
// the listener's object moved; measures the system's step after LateUpdate (no mixing: no wall-clock time
// passes).
void BM_AudioSystem64Sources(benchmark::State& state) {
    using engine::Vec3;
    engine::AudioSystem::SetPreferredBackend(engine::AudioBackend::Loopback);
    {
        engine::World world;
        auto clip = engine::AudioClip::Create("hum", Hum(), 1, kRate);
        auto* ears = world.CreateObject("ears")->AddComponent<engine::AudioListener>();
        std::vector<engine::AudioSource*> sources;
        for (int i = 0; i < kSources; ++i) {
            auto* s = world.CreateObject("car")->AddComponent<engine::AudioSource>();
            s->clip = clip;
            s->loop = true;
            s->minDistance = 100;
            s->Play();
            sources.push_back(s);
        }
        auto& system = world.GetSystem<engine::AudioSystem>();
        float t = 0;
        for (auto _ : state) {
            t += 0.02f;
            ears->transform().SetPosition({std::sin(t), 50, t});
            for (size_t i = 0; i < sources.size(); ++i) {
                float phase = t + static_cast<float>(i);
                sources[i]->transform().SetPosition({100 * std::cos(phase), 2, 100 * std::sin(phase)});
                sources[i]->volume = 0.5f + 0.4f * std::sin(phase);
                sources[i]->pitch = 1.0f + 0.3f * std::cos(phase);
            }
            system.OnAfterLateUpdate(world);
        }
        state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(sources.size()));
    }
    engine::AudioSystem::SetPreferredBackend(engine::AudioBackend::Device);
}
BENCHMARK(BM_AudioSystem64Sources)->Unit(benchmark::kMicrosecond);

} // namespace
