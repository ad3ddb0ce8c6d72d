#pragma once
// A decorative panel light that blinks: its renderer (a mesh or a UI widget on the same object) flips on and
// off after random waits that shrink towards one flip every `time` seconds.

#include "engine/core/Component.h"

namespace game {

class EnableRandom : public engine::Behaviour {
    ROTOR_COMPONENT(EnableRandom, engine::Behaviour)
public:
    float time = 1;       // the shortest wait between two flips, s
    float randomTime = 2; // the random part of the wait, s; each flip draws it anew below its last value

    // Toggles the light and schedules the next flip.
    void AlternarLuz();

    void Start();

private:
    // The renderer blinked: the object's mesh renderer, or else its UI widget; null when it has neither.
    engine::Behaviour* Light() const;
};

} // namespace game
