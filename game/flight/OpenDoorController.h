#pragma once
// Marks the helicopter's opening door for the parts that look it up.

#include "engine/core/Component.h"

namespace game {

class OpenDoorController : public engine::Component {
    ROTOR_COMPONENT(OpenDoorController, engine::Component)
};

} // namespace game
