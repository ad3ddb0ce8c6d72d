/*
 * The click passes straight to the launchers, and each one decides in fire() whether it can
 * launch.
 */
#include "game/flight/FireButton.h"

#include "engine/core/World.h"
#include "game/flight/MisselFiring.h"

namespace game {

ROTOR_REFLECT(FireButton) {
    ROTOR_METHOD(onclick);
}

void FireButton::onclick() {
    for (MisselFiring* launcher : world().FindObjectsOfType<MisselFiring>()) {
        launcher->fire();
    }
}

} // namespace game
