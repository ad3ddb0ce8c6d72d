#pragma once
// A trigger volume at the helicopter's main rotor: anything it touches is a rotor strike, which destroys the
// helicopter.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Collider;
}

namespace game {

class ChopperHealth;

class RotorTRigger : public engine::Behaviour {
    ROTOR_COMPONENT(RotorTRigger, engine::Behaviour)
public:
    engine::Ref<ChopperHealth> chopperHealth; // the damage component of the helicopter that carries the rotor

    void Awake();
    // A collider entered the rotor's volume.
    void OnTriggerEnter(engine::Collider* other);
};

} // namespace game
