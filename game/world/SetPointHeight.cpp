/*
 * Drops child objects onto the ground once at start, through a free function that other components
 * can call for their own children.
 */
#include "game/world/SetPointHeight.h"

#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"

namespace game {

ROTOR_REFLECT(SetPointHeight) {
    ROTOR_FIELD(groundOffset, "height above the ground, m");
}

void SetPointHeight::Start() {
    DropChildrenOnGround(transform(), groundOffset);
}

void DropChildrenOnGround(engine::Transform& parent, float groundOffset) {
    for (engine::Transform* child : parent.children()) {
        engine::RaycastHit hit;
        // The ray starts at the child itself, so only ground below it counts; a hit at y 12 with
        // an offset of 0.5 puts it at 12.5.
        if (engine::Physics::Raycast(engine::Ray{child->position(), engine::Vec3::Down()}, hit)) {
            child->SetPosition(hit.point + engine::Vec3{0, groundOffset, 0});
        }
    }
}

} // namespace game
