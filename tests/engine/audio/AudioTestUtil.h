#pragma once
// Helpers for tests that listen: test tones and measurements on a rendered loopback mix.

#include "engine/audio/AudioServer.h"

#include <cmath>
#include <cstdint>
#include <numbers>
#include <span>
#include <vector>

namespace audiotest {

constexpr int kRate = 48000; // loopback mix rate of every test, Hz
// Frames left out at the start of a measurement, so the voice's fade-in does not count.
constexpr int kSettleFrames = 1024;

// A mono sine tone as 16-bit samples: frequency in Hz, length in seconds, amplitude 0..1.
inline std::vector<int16_t> SineSamples(float hz, float seconds, float amplitude = 0.5f, int rate = kRate) {
    std::vector<int16_t> samples(static_cast<size_t>(seconds * static_cast<float>(rate)));
    for (size_t i = 0; i < samples.size(); ++i) {
        double phase = 2.0 * std::numbers::pi * hz * static_cast<double>(i) / rate;
        samples[i] = static_cast<int16_t>(std::lround(amplitude * 32767.0 * std::sin(phase)));
    }
    return samples;
}

// Renders the next seconds of the mix as interleaved stereo.
inline std::vector<float> Render(engine::AudioServer& server, float seconds) {
    std::vector<float> mix(2 * static_cast<size_t>(seconds * static_cast<float>(server.sampleRate())));
    server.Render(mix);
    return mix;
}

// Root mean square of one channel (0 left, 1 right) after the settle frames.
inline float Rms(std::span<const float> mix, int channel) {
    double sum = 0;
    size_t n = 0;
    for (size_t i = 2 * kSettleFrames + static_cast<size_t>(channel); i < mix.size(); i += 2, ++n) {
        sum += static_cast<double>(mix[i]) * mix[i];
    }
    return n ? static_cast<float>(std::sqrt(sum / static_cast<double>(n))) : 0.0f;
}

// Loudness of both channels together.
inline float Rms(std::span<const float> mix) {
    return std::hypot(Rms(mix, 0), Rms(mix, 1));
}

// Sign changes of one channel after the settle frames; twice the frequency times the duration for a sine.
inline int ZeroCrossings(std::span<const float> mix, int channel) {
    int count = 0;
    size_t start = 2 * kSettleFrames + static_cast<size_t>(channel);
    for (size_t i = start + 2; i < mix.size(); i += 2) {
        if ((mix[i - 2] < 0) != (mix[i] < 0)) {
            ++count;
        }
    }
    return count;
}

} // namespace audiotest
