/*
 * Scans the list once at start and only reports; the materials stay unchanged.
 */
#include "game/world/ListMaterialType.h"

#include "engine/core/Log.h"

namespace game {

ROTOR_REFLECT(ListMaterialType) {
    ROTOR_FIELD(materialList, "materials to report");
}

void ListMaterialType::Start() {
    for (const auto& m : materialList) {
        if (!m) {
            continue;
        }
        const std::string& shader = m->shaderName();
        // The match is case-sensitive, and a name holding both words is logged once.
        if (shader.find("Cutout") != std::string::npos || shader.find("Leaves") != std::string::npos) {
            engine::Log::Info("material " + shader + " --> " + m->name);
        }
    }
}

} // namespace game
