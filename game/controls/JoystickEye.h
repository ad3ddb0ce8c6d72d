#pragma once
// The look pad: its knob follows a touch only once exactly one control touch has been counted for three
// physics steps in a row, and freezes whenever none or more than one is counted.

#include "game/controls/JoystickController.h"

namespace game {

class JoystickEye : public JoystickController {
    ROTOR_COMPONENT(JoystickEye, JoystickController)
public:
    int ctd = 0; // consecutive physics steps with exactly one claimed touch

    // Clears the shared touch count, 0.5 s after the pad is made.
    void startEye();
    void FixedUpdate();

    // Schedules startEye.
    void init() override;
    // Nothing: the look pad has no button.
    void clicked() override {}
};

} // namespace game
