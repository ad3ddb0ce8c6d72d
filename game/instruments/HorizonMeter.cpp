/*
 * Splits the aircraft's attitude into pitch and bank and poses the horizon object from them on a
 * physics timer. The cockpit form works from the rest pose that Start stores, so the object must
 * be set before Start. The HUD form ignores that pose, sets its angles outright and needs a parent
 * on the horizon object to show the bank.
 */
#include "game/instruments/HorizonMeter.h"

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "game/flight/Aircraft.h"
#include "game/instruments/Instruments.h"

namespace game {

namespace {

// The horizon moves at most this often, s of physics time.
constexpr float kActionPeriod = 0.05f;

} // namespace

ROTOR_REFLECT(HorizonMeter) {
    ROTOR_FIELD(inclinometer, "the horizon object");
    ROTOR_FIELD(isCockpit, "cockpit horizon rather than HUD ball");
    ROTOR_FIELD(isNotRotation, "cockpit: slides with the pitch instead of turning");
    ROTOR_FIELD(maxDeslocY, "cockpit slide at a pitch of 180 degrees, local units");
}

void HorizonMeter::Start() {
    if (inclinometer) {
        startRotation = newRotation = inclinometer->transform().localEulerAngles();
        startPosition = newPosition = inclinometer->transform().localPosition();
    }
}

void HorizonMeter::FixedUpdate() {
    if (!HasAircraft(aviao, world())) {
        return;
    }
    ctrlTime += engine::Time::deltaTime();
    if (ctrlTime < kActionPeriod) {
        return;
    }
    ctrlTime = 0;
    if (!inclinometer) {
        return;
    }
    const engine::Vec3 attitude = aviao->transform().localEulerAngles();
    const float pitch = attitude.x;
    const float bank = attitude.z;
    engine::Transform& horizon = inclinometer->transform();
    if (!isCockpit) {
        horizon.SetLocalEulerAngles({270 - pitch, 180, 0});
        if (engine::Transform* banking = horizon.parent()) {
            banking->SetLocalEulerAngles({0, 0, bank});
        }
        return;
    }
    newRotation = {startRotation.x, startRotation.y - bank, startRotation.z};
    if (isNotRotation) {
        // Angles above 180 stand for negative pitch: 350 becomes -10, so with maxDeslocY 18 the
        // horizon slides by +1 rather than -35.
        const float signedPitch = pitch > 180 ? pitch - 360 : pitch;
        newPosition = {startPosition.x, startPosition.y, startPosition.z - maxDeslocY * (signedPitch / 180)};
        horizon.SetLocalPosition(newPosition);
    } else {
        // No wrap is needed here, since 350 and -10 degrees are the same turn.
        newRotation.z += pitch;
    }
    horizon.SetLocalEulerAngles(newRotation);
}

} // namespace game
