/*
 * Hides the point's marker mesh at start; a point without a mesh renderer is left as it is.
 */
#include "game/world/PathPoint.h"

#include "engine/core/Object.h"
#include "engine/render/MeshRenderer.h"

namespace game {

ROTOR_REFLECT(PathPoint) {}

void PathPoint::Start() {
    if (auto* r = GetComponent<engine::MeshRenderer>()) {
        r->SetEnabled(false);
    }
}

} // namespace game
