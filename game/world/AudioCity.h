#pragma once
// The city's traffic sound. The game flow starts and stops the looping source with each flight; every 0.2 s
// its volume follows the helicopter's height: 0.8 below 100, then from about 0.533 at 100 falling linearly
// to silence at 300 and above. The height is the altimeter's reading, the world height of the object tagged
// "Helicopter" and 0 below ground; with no helicopter the sound plays as on the ground.

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"

namespace game {

class AudioCity : public engine::Behaviour {
    ROTOR_COMPONENT(AudioCity, engine::Behaviour)
public:
    engine::Ref<engine::AudioSource> traffic; // the looping city traffic sound

    // The traffic volume at an altimeter reading, 0 to 0.8.
    static float VolumeAt(float height);
    // Plays (true) or stops (false) the traffic sound.
    void playAudio(bool status);
    // Sets the traffic volume from the helicopter's height.
    void atualizaVolumes();

    void Start();

private:
    engine::Ref<engine::Object> helicopter_; // the helicopter last found
};

} // namespace game
