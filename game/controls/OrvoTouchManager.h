#pragma once
// One global touch state for the toolkit's tap-on-object buttons: the first touch on Android, otherwise the
// left mouse button, condensed into began, moving or ended plus a position. Runs every frame on one object.

#include "engine/core/Component.h"

namespace game {

class OrvoTouchManager : public engine::Behaviour {
    ROTOR_COMPONENT(OrvoTouchManager, engine::Behaviour)
public:
    static constexpr int STATE_BEGAN = 1;  // a touch began this frame
    static constexpr int STATE_MOVING = 2; // the touch goes on
    static constexpr int STATE_ENDED = 3;  // no touch, or the touch ended
    static int& state();                   // current state, one of the three codes
    // Touch position x in pixels on Android; with the mouse, its movement on the "Mouse X" axis.
    static float& posX();
    // Touch position y in pixels on Android; with the mouse, its movement on the "Mouse Y" axis.
    static float& posY();
    static engine::Vec3& pos(); // touch or mouse position in pixels from the bottom-left, z 0
    bool mouseMoving = false;   // the mouse button is held since it went down

    void Start();
    void Update();
};

} // namespace game
