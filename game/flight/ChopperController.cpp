#include "game/flight/ChopperController.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "game/common/WorldShared.h"

#include <cmath>

namespace game {

using engine::Vec3;

namespace {

// Rotor spin at zero collective: the next float above 15 degrees per physics step.
const float kIdleRotorSpin = std::nextafter(15.0f, 16.0f);
// The collective moves towards its target by this much per second of game time (0.01 a frame at 30 frames
// per second, whatever the frame rate) and ends exactly on it.
constexpr float kCollectivePerSecond = 0.3f;
// Banks up to this many degrees add no yaw.
constexpr float kBankDeadZone = 2.5f;
// Pause between two stops of a pinned helicopter, s.
constexpr float kPinPeriod = 0.05f;
// Full-volume radius of every engine sound, m.
constexpr float kSoundRadius = 100;
// Dust rises from ground this close below the helicopter, along its own down axis, m.
constexpr float kDustReach = 20;

// The sound source of an engine sound object, or null when the object is gone.
engine::AudioSource* SourceOf(const engine::Ref<engine::Object>& o) {
    return o ? o->GetComponent<engine::AudioSource>() : nullptr;
}

// An angle in [0, 360) as a signed angle in [-180, 180).
float Signed(float deg) {
    return deg < 180 ? deg : deg - 360;
}

} // namespace

GAME_WORLD_SHARED(ChopperController, bool, isLanded, true)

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
    ROTOR_FIELD(EngineStart, "start-up sound object");
    ROTOR_FIELD(EngineStartSound, "start-up clip");
    ROTOR_FIELD(EngineIdle, "looping idle sound layer");
    ROTOR_FIELD(EngineIdleSound, "idle clip");
    ROTOR_FIELD(EngineHard, "looping hard sound layer");
    ROTOR_FIELD(EngineHardSound, "hard clip");
    ROTOR_FIELD(EngineHardG, "looping layer for a nose-down attitude under collective");
    ROTOR_FIELD(EngineHardGSound, "hard-under-load clip");
    ROTOR_FIELD(GroundSmoke, "template of one ground dust puff");
    ROTOR_FIELD(PropellerRPMNext, "target rotor spin, degrees per physics step");
    ROTOR_FIELD(motorInputNext, "target collective, 0 to 1");
    ROTOR_STATIC_FIELD(isLanded, "touching another body; one flag shared by every helicopter");
    ROTOR_FIELD(isUFO, "the flying saucer");
    ROTOR_FIELD(partExaust, "exhaust emitters, sized by the collective");
    ROTOR_METHOD(breakAircraft);
    ROTOR_METHOD(stopafterland);
    ROTOR_METHOD(SmokeInstantiating);
    ROTOR_METHOD(destroySounds);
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
    if (engine::Object* start = CreateEngineSound("EngineStart", EngineStartSound, 1, false)) {
        EngineStart = start;
        world().Destroy(start, EngineStartSound->length());
    }
    co_await engine::WaitForSeconds{engineBootTime};
    // A crash during the boot switched the component off: the engine stays silent.
    if (!enabled()) {
        co_return;
    }
    EngineIdle = CreateEngineSound("EngineIdle", EngineIdleSound, 0, true);
    EngineHard = CreateEngineSound("EngineHard", EngineHardSound, 0, true);
    EngineHardG = CreateEngineSound("EngineHardG", EngineHardGSound, 0, true);
}

engine::Object* ChopperController::CreateEngineSound(std::string_view objectName,
                                                     const std::shared_ptr<engine::AudioClip>& clip,
                                                     float volume, bool loop) {
    if (!clip) {
        engine::Log::Error("ChopperController on \"" + name() + "\": no clip for the " +
                           std::string(objectName) + " sound, so it stays silent");
        return nullptr;
    }
    engine::Object* o = world().CreateObject(std::string(objectName), &transform());
    auto* source = o->AddComponent<engine::AudioSource>();
    source->minDistance = kSoundRadius;
    source->volume = volume;
    source->clip = clip;
    source->loop = loop;
    source->Play();
    return o;
}

void ChopperController::destroySounds() {
    // The start-up sound goes too: a crash during the boot would otherwise leave it playing to its end.
    for (engine::Ref<engine::Object>* sound : {&EngineStart, &EngineIdle, &EngineHard, &EngineHardG}) {
        if (engine::AudioSource* source = SourceOf(*sound)) {
            source->Stop();
        }
        if (*sound) {
            world().Destroy(sound->Get());
        }
    }
}

void ChopperController::SmokeInstantiating() {
    // Deferred calls go on while the component is off; a destroyed helicopter raises no dust.
    if (!engineRunning || !enabled()) {
        return;
    }
    for (const engine::Ref<engine::ParticleSystem>& exhaust : partExaust) {
        if (exhaust) {
            exhaust->minParticleSize = motorInput * 0.25f;
            exhaust->maxParticleSize = motorInput;
        }
    }
    float turn = world().random().Range(0.0f, 355.5f);
    engine::Transform& t = transform();
    engine::Ray ray{t.position() + Vec3{0, 0.1f, 0}, -t.up()};
    engine::RaycastHit hit;
    // The helicopter's own colliders are not ground (a ray starting inside one meets it at once).
    if (!engine::Physics::Raycast(ray, kDustReach, ~0u, hit) || (body_ && hit.rigidbody == body_.Get()) ||
        !GroundSmoke) {
        return;
    }
    // The puff's emitter is sized on the copy, not on the shared template, so the template stays as loaded.
    engine::Object* puff = world().Instantiate(*GroundSmoke, hit.point, engine::Quat::Euler(0, turn, 0));
    if (auto* dust = puff->GetComponent<engine::ParticleSystem>()) {
        dust->minParticleSize = motorInput * 4;
        dust->maxParticleSize = motorInput * 15;
    }
}

void ChopperController::Update() {
    maxRPM = isUFO ? 55.0f : 500.0f;
    PropellerRPMNext = motorInput * 25 * 0.4f + kIdleRotorSpin;
    const float collectiveStep = kCollectivePerSecond * engine::Time::deltaTime();
    if (std::fabs(motorInput - motorInputNext) <= collectiveStep) {
        motorInput = motorInputNext;
    } else {
        motorInput += motorInput < motorInputNext ? collectiveStep : -collectiveStep;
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
    if (isLanded()) {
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

void ChopperController::Audio() {
    if (!engineRunning) {
        return;
    }
    const float dt = engine::Time::deltaTime();
    if (engine::AudioSource* start = SourceOf(EngineStart)) {
        start->volume = std::max(0.0f, start->volume - dt);
    }
    // Below 90 % collective the loops aim at their low pitch and volume; from 90 % at full pitch.
    const float level = motorInput >= 0.9f ? 1.0f : std::min(2 * motorInput, 0.8f);
    const float loudness = 0.3f * level;
    const float pitchTarget = engine::Clamp(level, 0.8f, 1);
    if (engine::AudioSource* idle = SourceOf(EngineIdle)) {
        idle->pitch = engine::Lerp(idle->pitch, pitchTarget, 2 * dt);
        idle->volume = engine::Lerp(idle->volume, engine::Clamp(loudness, 0.15f, 0.24000001f), 2 * dt);
    }
    // Nose down under collective makes the load layer louder at once; nose up keeps it at its floor.
    if (engine::AudioSource* load = SourceOf(EngineHardG)) {
        load->volume = engine::Clamp(loudness * pitchRate / 25, 0.075f, 0.3f);
    }
    if (engine::AudioSource* hard = SourceOf(EngineHard)) {
        hard->pitch = engine::Lerp(hard->pitch, pitchTarget, 2 * dt);
        hard->volume = engine::Lerp(hard->volume, engine::Clamp(loudness, 0.15f, 0.3f), 2 * dt);
    }
}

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
    isLanded() = true;
}

void ChopperController::OnCollisionExit() {
    isLanded() = false;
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
