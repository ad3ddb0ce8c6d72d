#include "engine/audio/SoundFile.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <sndfile.h>

namespace engine {

namespace {

// Clips longer than this are refused, since a whole clip is kept decoded in memory: ten minutes of stereo at
// 48 kHz (110 MB).
constexpr int64_t kMaxSamples = 10 * 60 * 48000 * 2;

constexpr sf_count_t kChunkFrames = 4096; // frames decoded per read

// libsndfile scales integer samples by 1 / 32768, so this brings 16-bit files back exactly. NaN (from a
// damaged float file) becomes silence.
int16_t ToPcm16(float v) {
    if (std::isnan(v)) {
        return 0;
    }
    float scaled = std::round(v * 32768.0f);
    return static_cast<int16_t>(std::clamp(scaled, -32768.0f, 32767.0f));
}

} // namespace

std::optional<PcmSound> DecodeSoundFile(const std::string& path, std::string& error) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) {
        error = "cannot read sound file '" + path + "': " + sf_strerror(nullptr);
        return std::nullopt;
    }
    auto fail = [&](const std::string& why) {
        error = "sound file '" + path + "' " + why;
        sf_close(file);
        return std::nullopt;
    };
    if (info.channels < 1 || info.channels > 2) {
        return fail("has " + std::to_string(info.channels) + " channels; only mono and stereo are supported");
    }
    if (info.samplerate <= 0) {
        return fail("has no valid sample rate");
    }
    if (info.frames <= 0) {
        return fail("holds no samples");
    }
    if (info.frames * info.channels > kMaxSamples) {
        return fail("is too long (" + std::to_string(info.frames / info.samplerate) + " s)");
    }

    // Read as floats so every encoding (8/16/24/32-bit integer, float, Vorbis) is scaled to [-1, 1] the same
    // way, then quantise once.
    PcmSound pcm;
    pcm.channels = info.channels;
    pcm.sampleRate = info.samplerate;
    pcm.samples.reserve(static_cast<size_t>(info.frames * info.channels));
    std::vector<float> chunk(static_cast<size_t>(kChunkFrames * info.channels));
    sf_count_t got;
    while ((got = sf_readf_float(file, chunk.data(), kChunkFrames)) > 0) {
        std::transform(chunk.begin(), chunk.begin() + got * info.channels, std::back_inserter(pcm.samples),
                       ToPcm16);
    }
    if (pcm.samples.empty()) {
        return fail(std::string("could not be decoded: ") + sf_strerror(file));
    }
    sf_close(file);
    return pcm;
}

bool CheckPcm(const std::string& name, std::span<const int16_t> samples, int channels, int sampleRate,
              std::string& error) {
    std::string fault;
    if (channels != 1 && channels != 2) {
        fault = "has " + std::to_string(channels) + " channels; only mono and stereo are supported";
    } else if (sampleRate <= 0) {
        fault = "has sample rate " + std::to_string(sampleRate) + " Hz";
    } else if (samples.empty() || samples.size() % static_cast<size_t>(channels) != 0) {
        fault = "needs a whole, non-zero number of frames (got " + std::to_string(samples.size()) +
                " samples for " + std::to_string(channels) + " channels)";
    } else if (static_cast<int64_t>(samples.size()) > kMaxSamples) {
        fault = "is too long (" +
                std::to_string(samples.size() / static_cast<size_t>(channels * sampleRate)) + " s)";
    }
    if (!fault.empty()) {
        error = "clip '" + name + "' " + fault;
    }
    return fault.empty();
}

} // namespace engine
