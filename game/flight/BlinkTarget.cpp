/*
 * BlinkOn and BlinkOff each schedule the other by name, an endless chain with a one-second cycle
 * at the default times.
 */
#include "game/flight/BlinkTarget.h"

#include "engine/ui/UiImage.h"

namespace game {

ROTOR_REFLECT(BlinkTarget) {
    ROTOR_FIELD(tex, "the texture that blinks");
    ROTOR_FIELD(timeOn, "seconds shown");
    ROTOR_FIELD(timeOff, "seconds hidden");
    ROTOR_METHOD(BlinkOn);
    ROTOR_METHOD(BlinkOff);
}

void BlinkTarget::BlinkOn() {
    // Scheduled before the check, so the chain goes on while tex is empty.
    Invoke("BlinkOff", timeOn);
    if (tex) {
        tex->SetEnabled(true);
    }
}

void BlinkTarget::BlinkOff() {
    Invoke("BlinkOn", timeOff);
    if (tex) {
        tex->SetEnabled(false);
    }
}

} // namespace game
