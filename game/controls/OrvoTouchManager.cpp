/*
 * Condenses the first touch or the left mouse button into static values that other code can read
 * without a reference to this object. Start resets the state and position, then Update refreshes
 * them each frame, with the touch path returning before the mouse is read. The state is written
 * only on a change of phase or while the button is held, so it otherwise carries over from the
 * frame before.
 */
#include "game/controls/OrvoTouchManager.h"

#include "engine/core/Application.h"
#include "engine/core/Input.h"
#include "game/common/WorldShared.h"

namespace game {

GAME_WORLD_SHARED(OrvoTouchManager, int, state, OrvoTouchManager::STATE_ENDED)
GAME_WORLD_SHARED(OrvoTouchManager, float, posX, 0)
GAME_WORLD_SHARED(OrvoTouchManager, float, posY, 0)
GAME_WORLD_SHARED(OrvoTouchManager, engine::Vec3, pos, {})

ROTOR_REFLECT(OrvoTouchManager) {
    ROTOR_STATIC_FIELD(state, "1 began, 2 moving, 3 ended or idle");
    ROTOR_STATIC_FIELD(posX, "touch x, pixels; with the mouse its \"Mouse X\" movement");
    ROTOR_STATIC_FIELD(posY, "touch y, pixels; with the mouse its \"Mouse Y\" movement");
    ROTOR_STATIC_FIELD(pos, "touch or mouse position, pixels");
    ROTOR_FIELD(mouseMoving, "the mouse button is held since it went down");
}

void OrvoTouchManager::Start() {
    pos() = engine::Vec3::Zero();
    state() = STATE_ENDED;
}

void OrvoTouchManager::Update() {
    using engine::Input;
    // Android with no finger down also falls through to the mouse code, so posX and posY then hold
    // axis movement instead of a position.
    if (engine::Application::platform() == engine::RuntimePlatform::Android && Input::touchCount() > 0) {
        const engine::Touch& t = Input::GetTouch(0);
        switch (t.phase) {
        case engine::TouchPhase::Began:
            state() = STATE_BEGAN;
            break;
        case engine::TouchPhase::Moved:
            state() = STATE_MOVING;
            break;
        case engine::TouchPhase::Ended:
        case engine::TouchPhase::Canceled:
            state() = STATE_ENDED;
            break;
        case engine::TouchPhase::Stationary:
            break;
        }
        posX() = t.position.x;
        posY() = t.position.y;
        pos() = {t.position.x, t.position.y, 0};
        return;
    }
    if (Input::GetMouseButtonDown(0)) {
        state() = STATE_BEGAN;
        mouseMoving = true;
    } else if (Input::GetMouseButtonUp(0)) {
        state() = STATE_ENDED;
        // Clearing the flag stops the branch below from running, so STATE_ENDED lasts until the
        // next press.
        mouseMoving = false;
    } else if (mouseMoving) {
        state() = STATE_MOVING;
    }
    posX() = Input::GetAxis("Mouse X");
    posY() = Input::GetAxis("Mouse Y");
    engine::Vec2 mouse = Input::mousePosition();
    pos() = {mouse.x, mouse.y, 0};
}

} // namespace game
