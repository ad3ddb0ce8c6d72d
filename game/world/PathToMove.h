#pragma once
// Marks an object moved round a closed point path by its PathMoveController.

#include "engine/core/Component.h"

namespace game {

class PathToMove : public engine::Behaviour {
    ROTOR_COMPONENT(PathToMove, engine::Behaviour)
};

} // namespace game
