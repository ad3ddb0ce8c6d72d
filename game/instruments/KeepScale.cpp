/*
 * Cancels a parent's zoom on x and y whenever updateScale is called; nothing here calls it by
 * itself.
 */
#include "game/instruments/KeepScale.h"

#include "engine/core/Transform.h"

namespace game {

ROTOR_REFLECT(KeepScale) {
    ROTOR_FIELD(size, "divides the inverse of the parent's scale");
    ROTOR_METHOD(updateScale);
}

void KeepScale::updateScale() {
    const engine::Transform* parent = transform().parent();
    if (!parent) {
        return;
    }
    const engine::Vec3 p = parent->localScale();
    // With size 10, a parent at 2 gives 0.05 and one at 4 gives 0.025.
    transform().SetLocalScale({1 / p.x / size, 1 / p.y / size, transform().localScale().z});
}

} // namespace game
