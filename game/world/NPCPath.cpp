/*
 * Builds the list by looking up numbered names, so the order of the children does not matter.
 */
#include "game/world/NPCPath.h"

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "game/world/WayPoint.h"

#include <string>

namespace game {

ROTOR_REFLECT(NPCPath) {
    ROTOR_FIELD(arrayOfWayPoint, "the waypoints in numeric order");
    ROTOR_METHOD(SetPath);
}

void NPCPath::Start() {
    SetPath();
}

void NPCPath::SetPath() {
    arrayOfWayPoint.clear();
    const int children = transform().childCount();
    for (int n = 1; n <= children; ++n) {
        // The children WayPoint_1, WayPoint_3 and WayPoint_1_ref give a count of 3 and a list of
        // two, with WayPoint_3 at position 1.
        if (engine::Transform* child = transform().Find("WayPoint_" + std::to_string(n))) {
            if (auto* w = child->gameObject().GetComponent<WayPoint>()) {
                arrayOfWayPoint.emplace_back(w);
            }
        }
    }
}

} // namespace game
