#pragma once
// Spins its object at constant speeds about the object's own axes while enabled (signs, fans, the menu
// camera's turning shots).

#include "engine/core/Component.h"
#include "engine/math/Vector.h"

namespace game {

class RotateObject : public engine::Behaviour {
    ROTOR_COMPONENT(RotateObject, engine::Behaviour)
public:
    engine::Vec3 axisSpeed; // turning speed about the object's own x, y and z axes, degrees per second

    // Engine hook: turns by axisSpeed times the frame time.
    void Update();
};

} // namespace game
