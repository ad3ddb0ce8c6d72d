#pragma once
// The touches the on-screen controls have claimed, one count for the whole HUD: a pad adds one for each
// finger that lands on its area or its button, a control slider being moved counts as two, and the release of
// any finger clears the count. The dragging cameras leave the screen alone while any touch is claimed. The
// count lives in the world: a new world starts at 0.

namespace game {

class TouchClaims {
public:
    // Touches claimed since the last release of any finger (also reached as JoystickController::hitCount()).
    static int& hitCount();

    // A finger landed on a control's area or button.
    static void Claim() { ++hitCount(); }
    // A control slider is being moved: its finger counts as busy.
    static void ClaimSlider() { hitCount() = kSliderClaim; }
    // A finger lifted, on a control or anywhere else.
    static void ReleaseAll() { hitCount() = 0; }
    // Some finger is on a control.
    static bool AnyClaimed() { return hitCount() != 0; }

private:
    static constexpr int kSliderClaim = 2; // the count a moving slider sets
};

} // namespace game
