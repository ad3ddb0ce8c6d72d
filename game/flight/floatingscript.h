#pragma once
// A bobbing motion: every second the object glides down and back up in world space, a triangle wave between
// its rest height and half a metre below it (after the first second). Each vertical tween replaces the one
// still running.

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace game {

class floatingscript : public engine::Behaviour {
    ROTOR_COMPONENT(floatingscript, engine::Behaviour)
public:
    void Start();

private:
    engine::Routine floating();
};

} // namespace game
