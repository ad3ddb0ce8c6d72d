#pragma once
// A sound clip as a shared resource: decoded 16-bit PCM that any number of sources play. Each world's sound
// system hands it to its output the first time a source plays it; the output keeps its own copy, so a clip
// decoded from a file then frees its samples and decodes the file again if another output asks.

#include "engine/core/Asset.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

class AudioClip : public Asset {
public:
    // Decodes a WAV or Ogg Vorbis file (mono or stereo); null, with an error line naming the file, when it
    // cannot. path starts as the file name; a resource loader replaces it with the resource path.
    static std::shared_ptr<AudioClip> Load(const std::string& file);
    // The same without logging: null with error set to why.
    static std::shared_ptr<AudioClip> Load(const std::string& file, std::string& error);
    // A clip from interleaved samples in memory (channels 1 or 2, frequency in Hz); null, with an error line
    // naming the clip, on bad input. The name becomes its path.
    static std::shared_ptr<AudioClip> Create(const std::string& name, std::vector<int16_t> samples,
                                             int channels, int frequency);

    // Duration at pitch 1, seconds.
    float length() const { return static_cast<float>(static_cast<double>(frames()) / frequency_); }
    // 1 mono, 2 stereo.
    int channels() const { return channels_; }
    // Sample frames per second, Hz.
    int frequency() const { return frequency_; }
    // Number of sample frames (one sample per channel each).
    int64_t frames() const { return frames_; }
    // The interleaved samples. Freed ones are decoded from the file again first; empty, with an error line
    // naming the file, when it no longer decodes to the same clip.
    std::span<const int16_t> samples() const;
    // Frees the samples of a clip decoded from a file, keeping its length, channels and frequency; nothing
    // for one made in memory, whose samples are the only copy.
    void ReleaseSamples() const;
    // True while the samples are freed.
    bool released() const { return released_; }

private:
    mutable std::vector<int16_t> samples_;
    mutable bool released_ = false;
    std::string file_; // the file the samples came from; empty for a clip made in memory
    int64_t frames_ = 0;
    int channels_ = 1;
    int frequency_ = 1;
};

} // namespace engine
