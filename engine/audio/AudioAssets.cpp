// Sound clips are read from the packed resources as .ogg or .wav files.

#include "engine/audio/AudioClip.h"
#include "engine/data/Resources.h"

namespace engine {

namespace {

const bool registered = [] {
    Resources::RegisterLoader<AudioClip>(
        "AudioClip", {".ogg", ".wav"},
        [](const std::string& file, std::string& error) -> std::shared_ptr<Asset> {
            return AudioClip::Load(file, error);
        });
    return true;
}();

} // namespace

} // namespace engine
