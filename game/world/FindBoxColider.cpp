/*
 * Renames objects in one pass per request, clearing the flag first so that the pass does not
 * repeat on the next update.
 */
#include "game/world/FindBoxColider.h"

#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"

namespace game {

ROTOR_REFLECT(FindBoxColider) {
    ROTOR_FIELD(executar, "run the renaming pass once");
}

void FindBoxColider::Update() {
    if (!executar) {
        return;
    }
    executar = false;
    for (engine::MeshRenderer* r : world().FindObjectsOfType<engine::MeshRenderer>()) {
        engine::Object& o = r->gameObject();
        const std::string& n = o.name();
        // Searching from index 1 leaves at least one character: "wall-mc" becomes "wall".
        if (n.size() >= 3 && n.find("-mc", 1) != std::string::npos) {
            o.SetName(n.substr(0, n.size() - 3));
        }
    }
}

} // namespace game
