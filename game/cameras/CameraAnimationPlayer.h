#pragma once
// The menu camera's shot sequence. For now only the type exists, so that the game flow controller can hold
// it; the shots come with the menu camera animation.

#include "engine/core/Component.h"

namespace game {

class CameraAnimationPlayer : public engine::Behaviour {
    ROTOR_COMPONENT(CameraAnimationPlayer, engine::Behaviour)
};

} // namespace game
