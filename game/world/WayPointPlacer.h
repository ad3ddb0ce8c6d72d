#pragma once
// Placement settings of the waypoint authoring tool, which lays waypoints of its object's path; in the game
// it only gives access to that path.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"

namespace game {

class NPCPath;

class WayPointPlacer : public engine::Behaviour {
    ROTOR_COMPONENT(WayPointPlacer, engine::Behaviour)
public:
    engine::Ref<engine::Object> waypoint; // template of a new waypoint
    float minimalWaypointDistance = 4;    // closest spacing of two placed waypoints, m
    float zOffset = 0;                    // height added to a placed waypoint, m
    engine::Vec3 lastPosition;            // where the last waypoint was placed, m

    // The path of its own object, or null.
    NPCPath* GetNPCPath() const;
};

} // namespace game
