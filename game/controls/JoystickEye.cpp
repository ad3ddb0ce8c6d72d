#include "game/controls/JoystickEye.h"

namespace game {

namespace {

// Physics steps of one counted touch before the knob follows it.
constexpr int kStepsToFollow = 3;

} // namespace

ROTOR_REFLECT(JoystickEye) {
    ROTOR_FIELD(ctd, "consecutive physics steps with exactly one claimed touch");
    ROTOR_METHOD(startEye);
}

void JoystickEye::init() {
    Invoke("startEye", 0.5f);
}

void JoystickEye::startEye() {
    TouchClaims::ReleaseAll();
}

void JoystickEye::FixedUpdate() {
    if (hitCount() == 1) {
        ++ctd;
        if (ctd >= kStepsToFollow) {
            enableJoypadMove = true;
        }
    } else {
        ctd = 0;
        enableJoypadMove = false;
    }
}

} // namespace game
