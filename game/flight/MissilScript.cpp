#include "game/flight/MissilScript.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

namespace game {

namespace {

constexpr float kArmDelay = 1;       // s before the collider is on
constexpr float kMotorDelay = 0.5f;  // s before the motor fires, plus up to 0.19 s at random
constexpr int kMotorJitter = 20;     // hundredths of a second of that random part (0 to 19)
constexpr float kLifetime = 10;      // s until an untouched missile goes
constexpr float kThrust = 1000000;   // N along the own x axis, for one physics step
constexpr float kAfterImpact = 0.2f; // s from the explosion until the missile goes

} // namespace

ROTOR_REFLECT(MissilScript) {
    ROTOR_FIELD(colider, "own box collider");
    ROTOR_FIELD(explosion, "effect created on impact");
    ROTOR_METHOD(turnColiderOn);
    ROTOR_METHOD(velocity);
    ROTOR_METHOD(stopForce);
    ROTOR_METHOD(stopMissil);
    ROTOR_METHOD(destruir);
    ROTOR_METHOD(OnCollisionEnter);
}

void MissilScript::Start() {
    colider = GetComponent<engine::BoxCollider>();
    Invoke("turnColiderOn", kArmDelay);
    const int k = world().random().Range(0, kMotorJitter);
    Invoke("velocity", kMotorDelay + static_cast<float>(k) / 100);
    Invoke("stopMissil", kLifetime);
}

void MissilScript::turnColiderOn() {
    if (colider) {
        colider->SetEnabled(true);
    }
}

void MissilScript::velocity() {
    if (auto* sound = GetComponent<engine::AudioSource>()) {
        sound->Play();
    }
    if (auto* body = GetComponent<engine::Rigidbody>()) {
        body->AddRelativeForce({kThrust, 0, 0}, engine::ForceMode::Force);
    }
}

void MissilScript::stopForce() {
    CancelInvoke("velocity");
}

void MissilScript::OnCollisionEnter(const engine::Collision&) {
    if (exploded_) {
        return;
    }
    exploded_ = true;
    if (explosion) {
        world().Instantiate(*explosion, transform().position(), transform().rotation());
    }
    Invoke("destruir", kAfterImpact);
}

void MissilScript::stopMissil() {
    world().Destroy(&gameObject());
}

void MissilScript::destruir() {
    world().Destroy(&gameObject());
}

} // namespace game
