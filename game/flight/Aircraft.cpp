/*
 * Start arms a repeating search for the flight model, and until it succeeds Update and setThrottle
 * quietly do nothing. Stick inputs are kept here and pushed every frame, while the collective
 * passes straight through unstored, so a value sent before the model is found is lost unless the
 * caller sends it again.
 */
#include "game/flight/Aircraft.h"

#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "game/common/Conversions.h"

#include <cmath>

namespace game {

namespace {

// Seconds between two searches for the flight model.
constexpr float kSearchPeriod = 0.1f;
// Seconds per minute, for the climb rate.
constexpr float kSecondsPerMinute = 60;

} // namespace

ROTOR_REFLECT(Aircraft) {
    ROTOR_FIELD(chopper, "the scene's flight model");
    ROTOR_FIELD(inputAileron, "roll input from the stick, -1 to 1");
    ROTOR_FIELD(inputRudder, "yaw input from the stick, -1 to 1");
    ROTOR_FIELD(inputNose, "pitch input from the stick, -1 to 1");
    ROTOR_METHOD(getChopper);
    ROTOR_METHOD(setThrottle);
    ROTOR_METHOD(GetAirspeedKnots);
    ROTOR_METHOD(getAltitude);
    ROTOR_METHOD(GetRateOfClimbFPM);
}

void Aircraft::Start() {
    InvokeRepeating("getChopper", kSearchPeriod, kSearchPeriod);
}

void Aircraft::getChopper() {
    chopper = world().FindObjectOfType<ChopperController>();
    if (chopper) {
        CancelInvoke("getChopper");
    }
}

void Aircraft::Update() {
    if (ChopperController* c = chopper.Get()) {
        // Rewriting all three each frame replaces what ChopperController::Engine left in them,
        // such as its bank yaw or the zeros set while landed.
        c->pitchInput = inputNose;
        c->rollInput = inputAileron;
        c->yawInput = inputRudder;
    }
}

void Aircraft::setThrottle(float value) {
    if (ChopperController* c = chopper.Get()) {
        c->motorInputNext = value;
    }
}

float Aircraft::GetAirspeedKnots() {
    auto* body = GetComponent<engine::Rigidbody>();
    if (!body) {
        return 0;
    }
    engine::Vec3 v = body->velocity;
    // The vertical part is left out: a velocity of (3, 10, 4) gives 5.
    return std::sqrt(v.x * v.x + v.z * v.z);
}

float Aircraft::getAltitude() {
    return transform().position().y;
}

float Aircraft::GetRateOfClimbFPM() {
    auto* body = GetComponent<engine::Rigidbody>();
    // Negative while descending.
    return body ? body->velocity.y * Conversions::MetersToFeet * kSecondsPerMinute : 0;
}

} // namespace game
