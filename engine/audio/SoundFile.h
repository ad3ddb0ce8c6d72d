#pragma once
// Reading sound files (WAV, Ogg Vorbis and the other formats libsndfile knows) into 16-bit PCM.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {

// Interleaved 16-bit samples with their layout.
struct PcmSound {
    std::vector<int16_t> samples; // interleaved, channels per frame
    int channels = 0;             // 1 mono, 2 stereo
    int sampleRate = 0;           // frames per second, Hz
};

// Decodes a whole mono or stereo file. On failure returns nothing and sets error to a line naming the file
// and what was wrong with it.
std::optional<PcmSound> DecodeSoundFile(const std::string& path, std::string& error);

// Checks interleaved samples made in memory: mono or stereo, a positive rate in Hz, a whole non-zero number
// of frames. On a fault returns false and sets error to a line naming the clip and the fault.
bool CheckPcm(const std::string& name, std::span<const int16_t> samples, int channels, int sampleRate,
              std::string& error);

} // namespace engine
