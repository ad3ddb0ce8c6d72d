/*
 * Looks up the path on the placer's own object at every call; nothing is cached, and a caller must
 * be ready for null.
 */
#include "game/world/WayPointPlacer.h"

#include "game/world/NPCPath.h"

namespace game {

ROTOR_REFLECT(WayPointPlacer) {
    ROTOR_FIELD(waypoint, "template of a new waypoint");
    ROTOR_FIELD(minimalWaypointDistance, "closest spacing of placed waypoints, m");
    ROTOR_FIELD(zOffset, "height added to a placed waypoint, m");
    ROTOR_FIELD(lastPosition, "where the last waypoint went, m");
}

NPCPath* WayPointPlacer::GetNPCPath() const {
    return GetComponent<NPCPath>();
}

} // namespace game
