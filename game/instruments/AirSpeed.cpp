/*
 * Turns the aircraft's speed into a needle angle in timed steps. Start stores the rest angles, and
 * the cockpit form adds each reading to them rather than to the last angle, so errors do not pile
 * up. The HUD form instead blends each reading with its last angle.
 */
#include "game/instruments/AirSpeed.h"

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "game/flight/Aircraft.h"
#include "game/instruments/Instruments.h"

namespace game {

namespace {

// Needle degrees per m/s: 312.5 degrees at 50 m/s.
constexpr float kDegreesPerSpeed = 312.5f / 50.0f;
// The needle moves at most this often, s.
constexpr float kActionPeriod = 0.05f;

} // namespace

ROTOR_REFLECT(AirSpeed) {
    ROTOR_FIELD(ponteiro1, "HUD needle");
    ROTOR_FIELD(multiplier, "HUD needle degrees per degree of reading");
    ROTOR_FIELD(isCockpit, "cockpit needle rather than HUD dial");
}

void AirSpeed::Start() {
    startRotation = transform().localEulerAngles();
    newRotation = startRotation;
}

void AirSpeed::LateUpdate() {
    if (!HasAircraft(aviao, world())) {
        return;
    }
    ctrlTime += engine::Time::deltaTime();
    if (ctrlTime < kActionPeriod) {
        return;
    }
    // The surplus is dropped: with frames of 0.02 s the needle acts on every third, 0.06 s apart.
    ctrlTime = 0;
    speed = aviao->GetAirspeedKnots();
    const float target = speed * kDegreesPerSpeed;
    if (isCockpit) {
        angle = target;
        newRotation = {startRotation.x, startRotation.y + angle, startRotation.z};
        transform().SetLocalEulerAngles(newRotation);
    } else {
        // At a steady 50 m/s from rest the angle goes 62.5, 112.5, 152.5 and on towards 312.5.
        angle = kFilterFactor * target + (1 - kFilterFactor) * angle;
        if (ponteiro1) {
            ponteiro1->transform().SetLocalEulerAngles({0, 0, -(angle * multiplier)});
        }
    }
}

} // namespace game
