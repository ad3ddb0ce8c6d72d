/*
 * Makes clips of interleaved 16-bit PCM from sound files or from samples in memory, and lets a
 * clip free its samples and decode them again when they are next asked for. Only a clip loaded
 * from a file remembers that file, and this decides whether its samples may be freed. The format
 * and length stay behind as the measure for a later decode.
 */
#include "engine/audio/AudioClip.h"

#include "engine/audio/SoundFile.h"
#include "engine/core/Log.h"

namespace engine {

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& file) {
    std::string error;
    auto clip = Load(file, error);
    if (!clip) {
        Log::Error("audio: " + error);
    }
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& file, std::string& error) {
    std::optional<PcmSound> pcm = DecodeSoundFile(file, error);
    if (!pcm) {
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>();
    clip->path = file;
    clip->file_ = file;
    // Counted before the move below empties the vector: 88200 stereo samples make 44100 frames.
    clip->frames_ = static_cast<int64_t>(pcm->samples.size()) / pcm->channels;
    clip->samples_ = std::move(pcm->samples);
    clip->channels_ = pcm->channels;
    clip->frequency_ = pcm->sampleRate;
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::Create(const std::string& name, std::vector<int16_t> samples,
                                             int channels, int frequency) {
    std::string error;
    if (!CheckPcm(name, samples, channels, frequency, error)) {
        Log::Error("audio: " + error);
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>();
    clip->path = name;
    clip->frames_ = static_cast<int64_t>(samples.size()) / channels;
    clip->samples_ = std::move(samples);
    clip->channels_ = channels;
    clip->frequency_ = frequency;
    return clip;
}

std::span<const int16_t> AudioClip::samples() const {
    if (!released_) {
        return samples_;
    }
    std::string error;
    std::optional<PcmSound> pcm = DecodeSoundFile(file_, error);
    // Callers may already rely on the old format and length, so a file that decodes differently is
    // refused and the clip stays released.
    const bool same = pcm && pcm->channels == channels_ && pcm->sampleRate == frequency_ &&
                      static_cast<int64_t>(pcm->samples.size()) == frames_ * channels_;
    if (!same) {
        Log::Error("audio: " + (pcm ? file_ + " changed since it was loaded" : error) + "; clip '" + path +
                   "' not played");
        return {};
    }
    samples_ = std::move(pcm->samples);
    released_ = false;
    return samples_;
}

void AudioClip::ReleaseSamples() const {
    if (file_.empty() || released_) {
        return;
    }
    // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
    std::vector<int16_t>().swap(samples_);
    released_ = true;
}

} // namespace engine
