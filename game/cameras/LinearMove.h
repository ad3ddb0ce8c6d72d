#pragma once
// Slides its object at constant speeds every physics step: along the world's axes, or along its parent's
// axes when local.

#include "engine/core/Component.h"
#include "engine/math/Vector.h"

namespace game {

class LinearMove : public engine::Behaviour {
    ROTOR_COMPONENT(LinearMove, engine::Behaviour)
public:
    engine::Vec3 linearSpeed; // slide speed along x, y and z, m/s; an axis at 0 is left alone
    bool isLocal = false;     // slide along the parent's axes instead of the world's

    // Engine hook: one physics step of the slide, axes in the order z, y, x.
    void FixedUpdate();
};

} // namespace game
