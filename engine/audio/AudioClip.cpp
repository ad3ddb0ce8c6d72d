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
    clip->samples_ = std::move(samples);
    clip->channels_ = channels;
    clip->frequency_ = frequency;
    return clip;
}

} // namespace engine
