#pragma once
// Marks the helicopter's landing gear for the parts that look it up.

#include "engine/core/Component.h"

namespace game {

class GearController : public engine::Component {
    ROTOR_COMPONENT(GearController, engine::Component)
};

} // namespace game
