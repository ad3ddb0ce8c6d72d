#include "game/flight/BreakManager.h"

#include "engine/core/World.h"
#include "game/flight/ChopperController.h"

namespace game {

ROTOR_REFLECT(BreakManager) {
    ROTOR_FIELD(heli, "the flight model of the helicopter tagged Helicopter");
    ROTOR_METHOD(StopHelicopter);
}

void BreakManager::Start() {
    FindHelicopter();
}

void BreakManager::FindHelicopter() {
    if (heli) {
        return;
    }
    if (engine::Object* helicopter = world().FindWithTag("Helicopter")) {
        heli = helicopter->GetComponent<ChopperController>();
    }
}

void BreakManager::StopHelicopter() {
    // A control made before the helicopter was spawned finds it on its first use.
    FindHelicopter();
    if (heli) {
        heli->breakAircraft();
    }
}

} // namespace game
