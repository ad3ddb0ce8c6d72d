/*
 * Picks one paint at start and shares it with the car's renderer; with no candidates, car or
 * renderer, or when an empty slot is picked, the car keeps its paint.
 */
#include "game/world/RandomCarMaterial.h"

#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"

namespace game {

ROTOR_REFLECT(RandomCarMaterial) {
    ROTOR_FIELD(materials, "the candidate paints");
    ROTOR_FIELD(mainCar, "the object whose renderer gets the paint");
}

void RandomCarMaterial::Start() {
    if (materials.empty() || !mainCar) {
        return;
    }
    auto* renderer = mainCar->GetComponent<engine::MeshRenderer>();
    if (!renderer) {
        return;
    }
    // The upper bound must be exclusive, as pick indexes the list: three paints give 0, 1 or 2.
    const auto pick = static_cast<size_t>(world().random().Range(0, static_cast<int>(materials.size())));
    if (materials[pick]) {
        renderer->SetSharedMaterial(materials[pick]);
    }
}

} // namespace game
