/*
 * Turns its object each frame by axisSpeed times the frame time: 90 degrees per second at 0.02 s
 * gives 1.8 degrees.
 */
#include "game/world/RotateObject.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace game {

ROTOR_REFLECT(RotateObject) {
    ROTOR_FIELD(axisSpeed, "turning speed about the own axes, degrees per second");
}

void RotateObject::Update() {
    transform().Rotate(axisSpeed * engine::Time::deltaTime(), engine::Space::Self);
}

} // namespace game
