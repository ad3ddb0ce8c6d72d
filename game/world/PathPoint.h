#pragma once
// A point of a closed point path (see PathMoveController); hides its mesh in play.

#include "engine/core/Component.h"

namespace game {

class PathPoint : public engine::Behaviour {
    ROTOR_COMPONENT(PathPoint, engine::Behaviour)
public:
    // Switches its mesh renderer off: the points are invisible in play.
    void Start();
};

} // namespace game
