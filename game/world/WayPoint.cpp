/*
 * Hides the waypoint's marker mesh at start; the pause fields are only registered here, and
 * nothing in this code counts the wait or re-arms it.
 */
#include "game/world/WayPoint.h"

#include "engine/core/Object.h"
#include "engine/render/MeshRenderer.h"

namespace game {

ROTOR_REFLECT(WayPoint) {
    ROTOR_FIELD(isPausePoint, "a follower waits once before heading here");
    ROTOR_FIELD(pauseTime, "length of the wait, s");
    ROTOR_FIELD(alreadyStopHere, "the wait was taken and is not re-armed yet");
}

void WayPoint::Start() {
    if (auto* r = GetComponent<engine::MeshRenderer>()) {
        r->SetEnabled(false);
    }
}

} // namespace game
