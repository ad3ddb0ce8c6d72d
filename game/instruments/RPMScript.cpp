#include "game/instruments/RPMScript.h"

#include "engine/core/World.h"
#include "game/flight/Aircraft.h"
#include "game/flight/ChopperController.h"

namespace game {

ROTOR_REFLECT(RPMScript) {
    ROTOR_METHOD(Init);
}

void RPMScript::Start() {
    startRotation = newRotation = transform().localEulerAngles();
    Invoke("Init", 1);
}

void RPMScript::Init() {
    if (!aviao) {
        aviao = world().FindObjectOfType<Aircraft>();
    }
}

void RPMScript::FixedUpdate() {
    if (!aviao || !aviao->chopper) {
        return;
    }
    maxRPM = aviao->chopper->maxRPM;
    // The flight model sets its full scale in its first frame; until then the needle stays at rest.
    if (maxRPM <= 0) {
        return;
    }
    newRotation = {startRotation.x, startRotation.y + (360 / maxRPM) * aviao->chopper->PropellerRPM / 1.8f,
                   startRotation.z};
    transform().SetLocalEulerAngles(newRotation);
}

} // namespace game
