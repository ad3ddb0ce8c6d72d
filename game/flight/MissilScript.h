#pragma once
// A launched missile. Its collider stays off for the first second so it cannot hit its own helicopter;
// after 0.50 to 0.69 s its motor fires for one physics step and it coasts on; on a hit it explodes and goes
// 0.2 s later, and untouched it goes 10 s after launch.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"

namespace engine {
class BoxCollider;
struct Collision;
} // namespace engine

namespace game {

class MissilScript : public engine::Behaviour {
    ROTOR_COMPONENT(MissilScript, engine::Behaviour)
public:
    engine::Ref<engine::BoxCollider> colider; // own box collider, off in the template
    engine::Ref<engine::Object> explosion;    // effect template created on impact

    // Switches the collider on.
    void turnColiderOn();
    // Plays the missile's sound and pushes it along its own x axis for one physics step.
    void velocity();
    // Cancels a pending velocity.
    void stopForce();
    // Removes the missile that hit nothing.
    void stopMissil();
    // Removes the missile after its explosion.
    void destruir();

    void Start();
    // Explodes on the first touch; a bounce back into the same wall before the missile goes does not
    // explode it again.
    void OnCollisionEnter(const engine::Collision& collision);

private:
    bool exploded_ = false; // the explosion has been made
};

} // namespace game
