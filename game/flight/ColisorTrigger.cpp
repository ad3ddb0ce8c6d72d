/*
 * One pass at start calls setStatus(false) on each ObjectHideWhenFar found, and then the sphere
 * collider on this same object is kept in colisor.
 */
#include "game/flight/ColisorTrigger.h"

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "game/world/ObjectHideWhenFar.h"

namespace game {

ROTOR_REFLECT(ColisorTrigger) {
    ROTOR_FIELD(colisor, "its trigger sphere");
}

void ColisorTrigger::Start() {
    for (ObjectHideWhenFar* culled : world().FindObjectsOfType<ObjectHideWhenFar>()) {
        culled->setStatus(false);
    }
    colisor = GetComponent<engine::SphereCollider>();
}

} // namespace game
