#include "game/flight/ChopperController.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"

#include <cmath>

namespace game {

using engine::Vec3;

namespace {

// Rotor spin at zero collective: the next float above 15 degrees per physics step.
const float kIdleRotorSpin = std::nextafter(15.0f, 16.0f);
// The collective moves by this much per frame and rests once within kCollectiveRest of its target.
constexpr float kCollectiveStep = 0.01f;
constexpr float kCollectiveRest = 0.011f;
// Banks up to this many degrees add no yaw.
constexpr float kBankDeadZone = 2.5f;
// Pause between two stops of a pinned helicopter, s.
constexpr float kPinPeriod = 0.05f;

// An angle in [0, 360) as a signed angle in [-180, 180).
float Signed(float deg) {
    return deg < 180 ? deg : deg - 360;
}

} // namespace

ROTOR_REFLECT(ChopperController) {
    ROTOR_FIELD(engineRunning, "the engine has booted and gives lift");
    ROTOR_FIELD(motorInput, "collective as applied, 0 to 1");
    ROTOR_FIELD(rollInput, "roll, degrees per physics step, -1 to 1");
    ROTOR_FIELD(yawInput, "yaw, degrees per physics step, -1 to 1");
    ROTOR_FIELD(pitchInput, "pitch, degrees per physics step, -1 to 1, positive nose down");
    ROTOR_FIELD(pitchRate, "pitch angle of the last physics step, degrees, positive nose down");
    ROTOR_FIELD(altitudeSpeed, "upward speed along own up axis, m/s");
    ROTOR_FIELD(fallG, "downward attitude penalty force, N");
    ROTOR_FIELD(COM, "marker child whose local position is the centre of mass");
    ROTOR_FIELD(EngineTorque, "lift at full collective, N");
    ROTOR_FIELD(idleEngineTorque, "lift at collective exactly 0, N");
    ROTOR_FIELD(StallMultiplier, "downward force per degree of pitch, N/degree");
    ROTOR_FIELD(MaxRaisingSpeed, "own upward speed from which no collective lift, m/s");
    ROTOR_FIELD(MainPropeller, "main rotor visual");
    ROTOR_FIELD(TailPropeller, "tail rotor visual");
    ROTOR_FIELD(PropellerRPM, "rotor spin, degrees per physics step");
    ROTOR_FIELD(engineBootTime, "time from start until the engine runs, s");
    ROTOR_FIELD(maxRPM, "full scale of the RPM gauges");
    ROTOR_FIELD(PropellerRPMNext, "target rotor spin, degrees per physics step");
    ROTOR_FIELD(motorInputNext, "target collective, 0 to 1");
    ROTOR_STATIC_FIELD(isLanded, "touching another body; one flag shared by every helicopter");
    ROTOR_FIELD(isUFO, "the flying saucer");
    ROTOR_METHOD(breakAircraft);
    ROTOR_METHOD(stopafterland);
    ROTOR_METHOD(SmokeInstantiating);
    ROTOR_METHOD(OnCollisionEnter);
    ROTOR_METHOD(OnCollisionExit);
}

void ChopperController::Awake() {
    body_ = GetComponent<engine::Rigidbody>();
    if (!body_) {
        engine::Log::Error("ChopperController on \"" + name() + "\": no Rigidbody on the object, so no lift");
    }
}

void ChopperController::Start() {
    if (COM && body_) {
        body_->centerOfMass = Vec3::Scale(COM->localPosition(), transform().localScale());
    }
    StartCoroutine(StartEngine());
    InvokeRepeating("SmokeInstantiating", 0.05f, 0.05f);
}

engine::Routine ChopperController::StartEngine() {
    if (name() == "UFO(Clone)") {
        isUFO = true;
    }
    StartCoroutine(SoundsInit());
    PropellerRPM = 0;
    if (MainPropeller) {
        MainPropeller->SetActive(true);
    }
    if (TailPropeller) {
        TailPropeller->SetActive(true);
    }
    co_await engine::WaitForSeconds{engineBootTime};
    engineRunning = true;
}

engine::Routine ChopperController::SoundsInit() {
    co_return;
}

void ChopperController::SmokeInstantiating() {}

void ChopperController::Update() {
    maxRPM = isUFO ? 55.0f : 500.0f;
    PropellerRPMNext = motorInput * 25 * 0.4f + kIdleRotorSpin;
    if (std::fabs(motorInput - motorInputNext) > kCollectiveRest) {
        motorInput += motorInput < motorInputNext ? kCollectiveStep : -kCollectiveStep;
    }
    float rotorStep = isUFO ? 0.01f : 0.3f;
    if (std::fabs(PropellerRPM - PropellerRPMNext) > rotorStep + rotorStep * 0.1f) {
        PropellerRPM += PropellerRPM < PropellerRPMNext ? rotorStep : -rotorStep;
    }
    PropellerRPM = std::max(PropellerRPM, 1.0f);
}

void ChopperController::FixedUpdate() {
    Engine();
    Audio();
    Propellers();
    OtherPhysics();
}

void ChopperController::Engine() {
    engine::Transform& t = transform();
    if (body_) {
        altitudeSpeed = t.InverseTransformDirection(body_->velocity).y;
    }
    if (!engineRunning) {
        return;
    }
    if (body_) {
        if (motorInput == 0) {
            body_->AddRelativeForce({0, idleEngineTorque, 0});
        } else if (altitudeSpeed < MaxRaisingSpeed) {
            body_->AddRelativeForce({0, EngineTorque * motorInput, 0});
        }
    }

    // Banking turns the nose the way of the bank: a yaw input of 1 per 60 degrees, keeping half the pilot's.
    float z = t.localEulerAngles().z;
    float bank = z < 180 ? z : 360 - z;
    if (bank > kBankDeadZone) {
        yawInput = z < 180 ? -(z / 180) * 3 + yawInput * 0.5f : ((360 - z) / 180) * 3 + yawInput * 0.5f;
    }
    if (isLanded) {
        pitchInput = 0;
        rollInput = 0;
        yawInput = 0;
    } else {
        yawInput = engine::Clamp(yawInput, -1, 1);
    }
    rollInput = engine::Clamp(rollInput, -1, 1);
    pitchInput = engine::Clamp(pitchInput, -1, 1);

    // Upside down the yaw turns the other way; on its side it does nothing.
    float upness = t.up().y;
    Vec3 roll{0, 0, rollInput};
    Vec3 pitch{pitchInput, 0, 0};
    Vec3 yaw{0, upness * yawInput, 0};
    t.Rotate(roll);
    t.Rotate(pitch);
    t.Rotate(yaw);
}

void ChopperController::Audio() {}

void ChopperController::Propellers() {
    for (const engine::Ref<engine::Object>& rotor : {MainPropeller, TailPropeller}) {
        if (rotor) {
            rotor->transform().Rotate(Vec3{0, 0, PropellerRPM});
        }
    }
}

void ChopperController::OtherPhysics() {
    pitchRate = Signed(transform().localEulerAngles().x);
    fallG = std::fabs(pitchRate) * StallMultiplier;
    if (body_) {
        body_->AddForce({0, -fallG, 0});
    }
}

void ChopperController::OnCollisionEnter() {
    isLanded = true;
}

void ChopperController::OnCollisionExit() {
    isLanded = false;
}

void ChopperController::StopBody() {
    if (body_) {
        body_->velocity = Vec3::Zero();
        body_->angularVelocity = Vec3::Zero();
    }
}

void ChopperController::breakAircraft() {
    StopBody();
}

void ChopperController::stopafterland() {
    StartCoroutine(stopupdate());
}

// Runs until the helicopter is destroyed: one routine going round is the same as each round starting the
// next.
engine::Routine ChopperController::stopupdate() {
    for (;;) {
        StopBody();
        co_await engine::WaitForSeconds{kPinPeriod};
    }
}

} // namespace game
