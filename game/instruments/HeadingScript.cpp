/*
 * Copies the aircraft's heading to a needle or card on every frame, without smoothing. The cockpit
 * form adds it to the rest angles taken in Start, so Start must run first; the HUD form sets its
 * angle outright and ignores multiplier.
 */
#include "game/instruments/HeadingScript.h"

#include "engine/core/World.h"
#include "game/flight/Aircraft.h"
#include "game/instruments/Instruments.h"

namespace game {

ROTOR_REFLECT(HeadingScript) {
    ROTOR_FIELD(ponteiro, "HUD needle or compass card");
    ROTOR_FIELD(multiplier, "cockpit degrees of turn per degree of heading");
    ROTOR_FIELD(isCockpit, "cockpit card rather than HUD dial");
}

void HeadingScript::Start() {
    startRotation = transform().localEulerAngles();
}

void HeadingScript::Update() {
    if (!HasAircraft(aviao, world())) {
        return;
    }
    rotationHeading = aviao->transform().localEulerAngles().y;
    if (isCockpit) {
        newRotation = {startRotation.x, startRotation.y + rotationHeading * multiplier, startRotation.z};
        transform().SetLocalEulerAngles(newRotation);
    } else if (ponteiro) {
        // A heading of 90 turns the card 90 degrees counter-clockwise, bringing its right-hand
        // mark to the top.
        newRotation = {0, 0, rotationHeading};
        ponteiro->transform().SetLocalEulerAngles(newRotation);
    }
}

} // namespace game
