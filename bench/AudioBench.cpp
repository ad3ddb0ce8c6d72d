// The per-frame sound update: 64 playing positional sources get a new position, volume and pitch, and the
// listener moves, as when a city full of traffic follows its objects. Target: under 0.1 ms per frame.

#include "engine/audio/AudioServer.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <vector>

namespace {

void BM_AudioUpdate64Sources(benchmark::State& state) {
    using engine::Vec3;
    engine::AudioServer server{{engine::AudioBackend::Loopback, 48000}};
    const int rate = 48000;
    std::vector<int16_t> samples(rate / 2);
    for (size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<int16_t>(8000 * std::sin(0.05 * static_cast<double>(i)));
    }
    engine::AudioClipId clip = server.CreateClip("hum", samples, 1, rate);
    std::vector<engine::AudioSourceId> sources;
    for (int i = 0; i < 64; ++i) {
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

} // namespace
