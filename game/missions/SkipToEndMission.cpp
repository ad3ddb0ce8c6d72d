/*
 * Moves the aircraft in one step by writing its position alone; without an aircraft in the scene
 * nothing happens.
 */
#include "game/missions/SkipToEndMission.h"

#include "engine/core/World.h"
#include "game/flight/Aircraft.h"

namespace game {

ROTOR_REFLECT(SkipToEndMission) {
    ROTOR_METHOD(warp);
}

void SkipToEndMission::warp() {
    if (auto* aircraft = world().FindObjectOfType<Aircraft>()) {
        aircraft->transform().SetPosition({WARP_X, WARP_Y, WARP_Z});
    }
}

} // namespace game
