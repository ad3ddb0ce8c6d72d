/*
 * Each frame Update copies the collective from the flight model and switches two emitter lists by
 * it and by the body's speed. Start looks up the flight model and the body once, and without a
 * flight model Update does nothing. An early return leaves the emit flags as they were last set.
 */
#include "game/flight/ExhaustGasses.h"

#include "engine/core/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "game/flight/ChopperController.h"

namespace game {

namespace {

// At this speed and above neither plume shows, m/s.
constexpr float kBlownAwaySpeed = 15;
// Collective that divides the light plume from the heavy one; exactly at it neither shows.
constexpr float kHeavyCollective = 0.25f;

void SetEmitting(const std::vector<engine::Ref<engine::ParticleSystem>>& emitters, bool on) {
    for (const engine::Ref<engine::ParticleSystem>& e : emitters) {
        // Empty slots in the list are skipped.
        if (e) {
            e->emit = on;
        }
    }
}

} // namespace

ROTOR_REFLECT(ExhaustGasses) {
    ROTOR_FIELD(chopperScript, "the flight model on the same object");
    ROTOR_FIELD(motorInput, "copy of the collective, 0 to 1");
    ROTOR_FIELD(normalExhaustGas, "light plume emitters, below 0.25 collective");
    ROTOR_FIELD(heavyExhaustGas, "heavy plume emitters, above 0.25 collective");
}

void ExhaustGasses::Start() {
    chopperScript = GetComponent<ChopperController>();
    body_ = GetComponent<engine::Rigidbody>();
    if (!chopperScript) {
        engine::Log::Error("ExhaustGasses on \"" + name() +
                           "\": no ChopperController on the object, so no plume");
    }
}

void ExhaustGasses::Update() {
    if (!chopperScript) {
        return;
    }
    motorInput = chopperScript->motorInput;
    // Both lists must have entries; one empty list leaves the other untouched too.
    if (!chopperScript->engineRunning || normalExhaustGas.empty() || heavyExhaustGas.empty()) {
        return;
    }
    // Without a body the speed counts as 0, so the collective alone decides.
    const float speed = body_ ? body_->velocity.Length() : 0;
    const bool slow = speed < kBlownAwaySpeed;
    // At 10 m/s a collective of 0.1 gives the light plume and 0.6 the heavy one.
    SetEmitting(normalExhaustGas, slow && motorInput < kHeavyCollective);
    SetEmitting(heavyExhaustGas, slow && motorInput > kHeavyCollective);
}

} // namespace game
