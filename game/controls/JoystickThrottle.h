#pragma once
// The throttle pad: once a helicopter exists it swaps its images for the one-engine gauge and parks its knob
// at the bottom; on the desktop the digit keys move the knob to the throttle they set ("1" to "9" tenths,
// "0" the top). Its button steps the camera switcher to the next rig, as the HUD's camera button and the "c"
// key do, so that every camera control agrees on which view is next.

#include "game/controls/JoystickController.h"

namespace game {

class JoystickThrottle : public JoystickController {
    ROTOR_COMPONENT(JoystickThrottle, JoystickController)
public:
    float oldThrottle = 0;                                 // last knob height seen, 0 bottom to 1 top
    engine::Ref<engine::ScreenImage> areaOneEngine;        // gauge area that replaces the pad's own
    engine::Ref<engine::ScreenImage> directionalOneEngine; // gauge knob that replaces the pad's own

    // Looks for the helicopter's adapter every 0.05 s until found, then rearranges the pad once.
    void getPlane();
    void FixedUpdate();

    // Schedules getPlane.
    void init() override;
    // The camera button: the next camera rig.
    void clicked() override;
};

} // namespace game
