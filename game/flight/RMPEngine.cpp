/*
 * FixedUpdate gathers physics time and, once a period is full, reads the rotor speed through
 * Aircraft and its flight model. The scale is computed from startScale each time, so growth never
 * accumulates.
 */
#include "game/flight/RMPEngine.h"

#include "engine/core/World.h"

namespace game {

namespace {

// Physics time between two updates of the scale, s.
constexpr float kUpdatePeriod = 0.05f;

} // namespace

ROTOR_REFLECT(RMPEngine) {
    ROTOR_FIELD(startScale, "local scale when the component started");
    ROTOR_FIELD(aviao, "the scene's adapter");
    ROTOR_FIELD(maxRPM, "copy of the flight model's full rotor speed");
    ROTOR_FIELD(maxScale, "scale growth at full rotor speed");
    ROTOR_FIELD(axisScale, "per-axis weights of the growth");
    ROTOR_FIELD(ctrlTime, "physics time since the last update, s");
}

void RMPEngine::Start() {
    startScale = transform().localScale();
}

void RMPEngine::FixedUpdate() {
    ctrlTime += world().time().deltaTime;
    if (ctrlTime < kUpdatePeriod) {
        return;
    }
    // The excess is dropped: with 0.02 s steps an update comes every 0.06 s.
    ctrlTime = 0;
    if (!aviao) {
        aviao = world().FindObjectOfType<Aircraft>();
    }
    ChopperController* chopper = aviao ? aviao->chopper.Get() : nullptr;
    if (!chopper) {
        return;
    }
    maxRPM = chopper->maxRPM;
    // Guards the division below; the scale stays as it is.
    if (maxRPM == 0) {
        return;
    }
    // Speed 250 of 500 with maxScale 2 gives r = 1, so startScale grows by exactly axisScale.
    float r = chopper->PropellerRPM / maxRPM * maxScale;
    transform().SetLocalScale(startScale + axisScale * r);
}

} // namespace game
