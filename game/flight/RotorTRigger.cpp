/*
 * Hands a rotor contact to the helicopter's ChopperHealth, whatever the speed or the other
 * collider; Awake logs a missing reference once.
 */
#include "game/flight/RotorTRigger.h"

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "game/flight/ChopperHealth.h"

namespace game {

ROTOR_REFLECT(RotorTRigger) {
    ROTOR_FIELD(chopperHealth, "the damage component of the helicopter");
    ROTOR_METHOD(OnTriggerEnter);
}

void RotorTRigger::Awake() {
    if (!chopperHealth) {
        engine::Log::Error("RotorTRigger on \"" + name() +
                           "\": chopperHealth is not set, so rotor strikes do nothing");
    }
}

void RotorTRigger::OnTriggerEnter(engine::Collider* /*other*/) {
    if (chopperHealth) {
        // Several colliders may enter in turn, but DestroyChopper acts on its first call only.
        chopperHealth->DestroyChopper();
    }
}

} // namespace game
