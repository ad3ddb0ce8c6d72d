/*
 * Turns each frame's raw input into start, move and release calls on one pad. Update does nothing
 * without a pad, and otherwise takes either the touch path or the mouse path by platform. Touches
 * carry their own phase, whereas the mouse path derives one from isMouseDown and
 * lastMousePosition, which it keeps between frames.
 */
#include "game/controls/JoystickTouchController.h"

#include "engine/core/Input.h"
#include "game/common/DevicePlatform.h"
#include "game/controls/JoystickController.h"

namespace game {

ROTOR_REFLECT(JoystickTouchController) {
    ROTOR_FIELD(joystickController, "the pad it feeds");
    ROTOR_FIELD(lastMousePosition, "last mouse position forwarded as a move, pixels");
    ROTOR_FIELD(isMouseDown, "the held mouse button began a touch");
}

void JoystickTouchController::Update() {
    JoystickController* pad = joystickController.Get();
    if (pad == nullptr) {
        return;
    }
    if (DevicePlatform::IsMobile()) {
        PollTouches(*pad);
    } else {
        PollMouse(*pad);
    }
}

void JoystickTouchController::PollTouches(JoystickController& pad) {
    int count = engine::Input::touchCount();
    // With no finger down the pad and the shared claims are released on every such frame, which
    // also covers a touch whose end phase never arrived.
    if (count == 0) {
        pad.fullRelease();
        TouchClaims::ReleaseAll();
        return;
    }
    for (int i = 0; i < count; ++i) {
        const engine::Touch& t = engine::Input::GetTouch(i);
        switch (t.phase) {
        case engine::TouchPhase::Began:
            pad.onStartTouch(t.position, t.fingerId);
            break;
        case engine::TouchPhase::Moved:
            pad.onMoveTouch(t.position, t.fingerId);
            break;
        case engine::TouchPhase::Ended:
        case engine::TouchPhase::Canceled:
            pad.onReleaseTouch(t.position, t.fingerId);
            break;
        case engine::TouchPhase::Stationary:
            break;
        }
    }
}

void JoystickTouchController::PollMouse(JoystickController& pad) {
    engine::Vec2 mouse = engine::Input::mousePosition();
    bool held = engine::Input::GetMouseButton(0);
    // The press does not store its position, so a still mouse can yield one move: with (100, 50)
    // stored, a press at (300, 200) sends a move there on the next held frame, then none until the
    // mouse moves.
    if (held && engine::Input::GetMouseButtonDown(0)) {
        isMouseDown = true;
        pad.onStartTouch(mouse, 0);
    } else if (held && isMouseDown && (mouse.x != lastMousePosition.x || mouse.y != lastMousePosition.y)) {
        lastMousePosition = {mouse.x, mouse.y, 0};
        pad.onMoveTouch(mouse, 0);
    } else if (!held && isMouseDown) {
        isMouseDown = false;
        pad.onReleaseTouch(mouse, 0);
    }
}

} // namespace game
