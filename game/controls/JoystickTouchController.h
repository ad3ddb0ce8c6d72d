#pragma once
// The poller of one pad, made by the pad on its own object: every frame it hands the pad each touch (on a
// phone or tablet) or the left mouse button as touch 0 (elsewhere).

#include "engine/core/Component.h"

namespace game {

class JoystickController;

class JoystickTouchController : public engine::Behaviour {
    ROTOR_COMPONENT(JoystickTouchController, engine::Behaviour)
public:
    engine::Ref<JoystickController> joystickController; // the pad it feeds
    engine::Vec3 lastMousePosition; // last mouse position forwarded as a move, pixels (desktop)
    bool isMouseDown = false;       // the held mouse button began a touch (desktop)

    void Update();

private:
    void PollTouches(JoystickController& pad);
    void PollMouse(JoystickController& pad);
};

} // namespace game
