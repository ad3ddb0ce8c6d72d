#pragma once
// The second minimap size toggle; it behaves exactly as JoystickRudder.

#include "game/controls/JoystickRudder.h"

namespace game {

class FullScreenController : public JoystickRudder {
    ROTOR_COMPONENT(FullScreenController, JoystickRudder)
};

} // namespace game
