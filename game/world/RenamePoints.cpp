/*
 * Names the points in one pass when executar is set, and clears it so that the following frames do
 * nothing.
 */
#include "game/world/RenamePoints.h"

#include "engine/core/Object.h"
#include "game/world/PathPoint.h"

#include <string>
#include <vector>

namespace game {

ROTOR_REFLECT(RenamePoints) {
    ROTOR_FIELD(executar, "run the renaming once");
}

void RenamePoints::Update() {
    if (!executar) {
        return;
    }
    executar = false;
    std::vector<PathPoint*> points;
    gameObject().GetComponentsInChildren(points);
    // Taken as a copy before the loop, since the object may hold a PathPoint itself and be renamed
    // in it.
    const std::string base = name();
    for (size_t i = 0; i < points.size(); ++i) {
        points[i]->gameObject().SetName(base + "-w-" + std::to_string(i));
    }
}

} // namespace game
