#pragma once
// Puts its object at a fixed place of a camera's view when it starts.

#include "engine/core/Component.h"
#include "engine/math/Vector.h"
#include "engine/render/Camera.h"

namespace game {

class AutoScreenPosition : public engine::Behaviour {
    ROTOR_COMPONENT(AutoScreenPosition, engine::Behaviour)
public:
    engine::Vec3 position; // x and y across and up the viewport (0 to 1 from the lower left), z metres ahead
    engine::Ref<engine::Camera> currentCamera; // the camera whose view places the object

    // Engine hook: moves the object to the world point of position.
    void Start();
};

} // namespace game
