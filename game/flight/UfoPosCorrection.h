#pragma once
// The saucer's start-up height correction: raises its object by 3 m along world y once, when it starts.

#include "engine/core/Component.h"

namespace game {

class UfoPosCorrection : public engine::Behaviour {
    ROTOR_COMPONENT(UfoPosCorrection, engine::Behaviour)
public:
    void Start();
};

} // namespace game
