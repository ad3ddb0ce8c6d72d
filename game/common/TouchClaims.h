#pragma once
// The touches the on-screen controls have claimed, one count for the whole HUD, kept by finger: a pad claims
// each finger that lands on its area or its button, a control slider claims the fingers that move it (a key
// that moves it claims none), and a finger's release ends its own claim only, so that a steering thumb that
// stays down stays claimed. The dragging cameras leave the screen alone while any touch is claimed. The
// claims live in the world: a new world starts with none.

#include <vector>

namespace engine {
class UiRect;
} // namespace engine

namespace game {

class TouchClaims {
public:
    // Fingers claimed and still down (also reached as JoystickController::hitCount()). Set to 0 from
    // outside, it forgets every claim.
    static int& hitCount();

    // A finger (touch id; the mouse is touch 0) landed on a control's area or button.
    static void Claim(int touchID);
    // Claims every finger down inside a screen rectangle (on the desktop the held mouse): a control slider
    // being moved by a finger.
    static void ClaimTouchesIn(const engine::UiRect& area);
    // A finger lifted, on a control or anywhere else: its claim ends.
    static void Release(int touchID);
    // Nothing touches the screen any more: every claim ends.
    static void ReleaseAll();
    // Some finger is on a control.
    static bool AnyClaimed() { return hitCount() != 0; }

private:
    // Forgets the claims when the count was set to 0 from outside.
    static void Resync();
    // Ids of the claimed fingers still down.
    static std::vector<int>& claimed();
};

} // namespace game
