#include "game/world/AudioCity.h"

#include "engine/core/Transform.h"
#include "engine/core/World.h"

#include <algorithm>

namespace game {

namespace {

constexpr float kPeriod = 0.2f;      // s between volume updates
constexpr float kFullVolume = 0.8f;  // on and near the ground
constexpr float kFadeStart = 100;    // altimeter reading where the fade begins
constexpr float kSilentHeight = 300; // altimeter reading from which the city is silent

} // namespace

ROTOR_REFLECT(AudioCity) {
    ROTOR_FIELD(traffic, "the looping city traffic sound");
    ROTOR_METHOD(playAudio);
    ROTOR_METHOD(atualizaVolumes);
}

float AudioCity::VolumeAt(float height) {
    if (height < kFadeStart) {
        return kFullVolume;
    }
    return kFullVolume * (1 - std::min(height / kSilentHeight, 1.0f));
}

void AudioCity::Start() {
    InvokeRepeating("atualizaVolumes", kPeriod, kPeriod);
}

void AudioCity::playAudio(bool status) {
    if (!traffic) {
        return;
    }
    if (status) {
        traffic->Play();
    } else {
        traffic->Stop();
    }
}

void AudioCity::atualizaVolumes() {
    if (!helicopter_) {
        helicopter_ = world().FindWithTag("Helicopter");
    }
    const float height = helicopter_ ? std::max(0.0f, helicopter_->transform().position().y) : 0.0f;
    if (traffic) {
        traffic->volume = VolumeAt(height);
    }
}

} // namespace game
