#pragma once
// A traffic path: an object whose children "WayPoint_1", "WayPoint_2", ... are its waypoints in travel
// order. Start markers "WayPoint_<k>_ref" and other children are never entries. The list is built when the
// path starts and shared, read-only, by every follower of the path.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

#include <vector>

namespace game {

class WayPoint;

class NPCPath : public engine::Behaviour {
    ROTOR_COMPONENT(NPCPath, engine::Behaviour)
public:
    std::vector<engine::Ref<WayPoint>> arrayOfWayPoint; // the waypoints in numeric order

    // Rebuilds the list: for n from 1 up to the number of children, the child "WayPoint_<n>" when there is
    // one. A missing number is skipped; a number above the child count is never looked for.
    void SetPath();

    void Start();
};

} // namespace game
