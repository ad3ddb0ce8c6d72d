#pragma once
// The city's traffic sound. For now it only holds the looping source, which the game flow starts and stops
// with each flight; the fade with altitude comes with the city ambience.

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"

namespace game {

class AudioCity : public engine::Behaviour {
    ROTOR_COMPONENT(AudioCity, engine::Behaviour)
public:
    engine::Ref<engine::AudioSource> traffic; // the looping city traffic sound
};

} // namespace game
