#pragma once
// Marks the object that holds the gameplay camera (and its rig switcher). The rig that is switched on makes
// this object its child. One exists in the main scene.

#include "engine/core/Component.h"

namespace game {

class CameraFly : public engine::Component {
    ROTOR_COMPONENT(CameraFly, engine::Component)
};

} // namespace game
