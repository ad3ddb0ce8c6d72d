#pragma once
// Marks the camera whose position and field of view the lens-flare correction (CorrectLens) uses.

#include "engine/core/Component.h"

namespace game {

class CameraForLens : public engine::Component {
    ROTOR_COMPONENT(CameraForLens, engine::Component)
};

} // namespace game
