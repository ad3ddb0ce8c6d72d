/*
 * Turns the aircraft's bank into a symbol's rotation and a pointer's offset. Start records both
 * rest poses and schedules the aircraft lookup; FixedUpdate then computes each pose from rest, so
 * errors do not build up between steps.
 */
#include "game/instruments/TurnScript.h"

#include "engine/core/World.h"
#include "engine/math/MathUtil.h"
#include "game/flight/Aircraft.h"

namespace game {

namespace {

// Banks beyond this count as this much, degrees.
constexpr float kFullBank = 45;

} // namespace

ROTOR_REFLECT(TurnScript) {
    ROTOR_FIELD(aircraft, "the small aircraft symbol");
    ROTOR_FIELD(pointer, "the sliding pointer");
    ROTOR_FIELD(maxMovementPointer, "the pointer's travel at full bank, local units");
    ROTOR_METHOD(Init);
}

void TurnScript::Start() {
    if (aircraft) {
        startRotation = newRotation = aircraft->transform().localEulerAngles();
    }
    if (pointer) {
        startPosition = newPosition = pointer->transform().localPosition();
    }
    Invoke("Init", 1);
}

void TurnScript::Init() {
    if (!aviao) {
        aviao = world().FindObjectOfType<Aircraft>();
    }
}

void TurnScript::FixedUpdate() {
    if (!aviao) {
        return;
    }
    float bank = aviao->transform().localEulerAngles().z;
    // Euler angles may come as 0 to 360, so 330 is read as -30 before clamping; unfolded, it would
    // count as full bank the other way. From -30 the symbol turns by +15 and the pointer moves two
    // thirds of its travel towards negative x.
    bank = engine::Clamp(bank > 180 ? bank - 360 : bank, -kFullBank, kFullBank);
    newRotation = {startRotation.x, startRotation.y - 0.5f * bank, startRotation.z};
    newPosition = {startPosition.x + (bank / kFullBank) * maxMovementPointer, startPosition.y,
                   startPosition.z};
    if (aircraft) {
        aircraft->transform().SetLocalEulerAngles(newRotation);
    }
    if (pointer) {
        pointer->transform().SetLocalPosition(newPosition);
    }
}

} // namespace game
