#pragma once
// Marks the point of the helicopter that the chase cameras aim at: its object's position.

#include "engine/core/Component.h"

namespace game {

class CenterOfGravity : public engine::Component {
    ROTOR_COMPONENT(CenterOfGravity, engine::Component)
};

} // namespace game
