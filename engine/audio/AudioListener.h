#pragma once
// The ears of the scene, on a camera object usually. Exactly one listener hears at a time: the most recently
// enabled one.

#include "engine/core/Component.h"

namespace engine {

class AudioListener : public Behaviour {
    ROTOR_COMPONENT(AudioListener, Behaviour)
public:
    // The global pause of all sound: true holds every playing source, false resumes exactly those (sources
    // started meanwhile start then).
    static inline bool pause = false;
    // Gain of the whole mix, 0 (silent) upwards; 1 as mixed.
    static inline float volume = 1;

private:
    void OnEnable();
    void OnDisable();
};

} // namespace engine
