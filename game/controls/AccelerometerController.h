#pragma once
// A marker the HUD carries beside the tilt controls; it has no data and no behaviour.

#include "engine/core/Component.h"

namespace game {

class AccelerometerController : public engine::Behaviour {
    ROTOR_COMPONENT(AccelerometerController, engine::Behaviour)
};

} // namespace game
