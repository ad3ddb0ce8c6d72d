#pragma once
// The right pedal button of the HUD: while held, it pushes the shared pedal value of the stick
// (JoystickManche::rudderButton()) by speed every frame; releasing it (or the left pedal) drops the value to
// 0.

#include "engine/core/Component.h"

namespace game {

class RudderRight : public engine::Behaviour {
    ROTOR_COMPONENT(RudderRight, engine::Behaviour)
public:
    bool isPressing = false; // the button is held
    float speed = 0.005f;    // change of the pedal value per frame while held

    // The UI's press (true) and release (false) of the button on this object.
    void OnPress(bool isPressed);
    void Update();

protected:
    // Which way this pedal pushes the value: +1 right (nose right), -1 left.
    virtual float direction() const { return 1; }
};

} // namespace game
