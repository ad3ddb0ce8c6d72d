#pragma once
// The minimap's size toggle: a pad whose button area lies over the minimap. Pressing it switches the map
// between its small square and one twice as wide and high (anchored at the top-right corner); the button
// stays over the top-right corner, so that pressing the same place again switches back and the large map's
// invisible area never takes the presses of the buttons beside it.

#include "game/controls/JoystickController.h"

namespace game {

class JoystickRudder : public JoystickController {
    ROTOR_COMPONENT(JoystickRudder, JoystickController)
public:
    bool smallSize = true;           // the map is at its small size
    engine::Rect originalButtonSize; // the button area at the small size, pixels
    engine::Rect doubleButtonSize;   // the button area at the large size (the same top-right corner), pixels

    // Takes both button sizes from the button area as the pad's making left it.
    void Start();

    // Nothing: the toggle has no set-up.
    void init() override {}
    // Toggles the map size.
    void clicked() override;

protected:
    // A new screen size: both button sizes are taken again from the rescaled area, the large one kept shown
    // while the map is large.
    void OnRescaled() override;

private:
    // Both button sizes from the small button area.
    void TakeButtonSizes();
};

} // namespace game
