/*
 * Ramps the shared pedal value while the button is held; JoystickManche reads it as yaw and clamps
 * its own copy, not this total.
 */
#include "game/controls/RudderRight.h"

#include "game/controls/JoystickManche.h"

namespace game {

ROTOR_REFLECT(RudderRight) {
    ROTOR_FIELD(isPressing, "the button is held");
    ROTOR_FIELD(speed, "change of the pedal value per frame while held");
    ROTOR_METHOD(OnPress);
}

void RudderRight::Update() {
    if (isPressing) {
        JoystickManche::rudderButton() += direction() * speed;
    }
}

void RudderRight::OnPress(bool isPressed) {
    isPressing = isPressed;
    if (!isPressed) {
        // Releasing either pedal zeroes the total both share.
        JoystickManche::rudderButton() = 0;
    }
}

} // namespace game
