#pragma once
// The flight model of the one helicopter of a flight, on the helicopter's root object beside its rigid body.
// The collective gives one lift force along the helicopter's own up axis; attitude is not made by torques but
// by turning the object directly every physics step, by as many degrees as each pilot input; banking adds yaw
// by itself; any nose-up or nose-down attitude adds a downward force in proportion to the pitch angle. The
// engine boots for engineBootTime seconds before it gives lift, the rotor visuals spin with the collective,
// and a shared flag says whether the helicopter touches anything (attitude is frozen while it does).

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <memory>
#include <string_view>
#include <vector>

namespace engine {
class AudioSource;
class ParticleSystem;
class Rigidbody;
} // namespace engine

namespace game {

class ChopperController : public engine::Behaviour {
    ROTOR_COMPONENT(ChopperController, engine::Behaviour)
public:
    bool engineRunning =
        false;            // the engine has booted and gives lift; cleared when the helicopter is destroyed
    float motorInput = 0; // collective as applied, 0 to 1; follows motorInputNext at 0.3 per second
    float rollInput = 0;  // roll, degrees per physics step, clamped to [-1, 1]; positive raises the right
    float yawInput = 0;   // yaw, degrees per physics step, clamped to [-1, 1]; positive turns nose right
    float pitchInput = 0; // pitch, degrees per physics step, clamped to [-1, 1]; positive lowers the nose
    float pitchRate = 0;  // pitch angle of the last physics step, degrees in [-180, 180), positive nose down
    float altitudeSpeed = 0; // upward speed along the helicopter's own up axis, m/s, every physics step
    float fallG = 0;         // downward attitude penalty force of the last physics step, N
    engine::Ref<engine::Transform> COM;        // marker child whose local position is the centre of mass
    float EngineTorque = 50000;                // lift at full collective, N
    float idleEngineTorque = 5000;             // lift while motorInput is exactly 0, N
    float StallMultiplier = 500;               // downward force per degree of pitch angle, N/degree
    float MaxRaisingSpeed = 15;                // own upward speed at and above which no collective lift, m/s
    engine::Ref<engine::Object> MainPropeller; // main rotor visual, spun about its own z axis
    engine::Ref<engine::Object> TailPropeller; // tail rotor visual, spun about its own z axis
    float PropellerRPM = 0;                    // rotor spin, degrees per physics step (the RPM gauges' value)
    float engineBootTime = 2;                  // time from start until the engine runs, s
    float maxRPM = 0;                          // full scale of the RPM gauges: 500, or 55 for the saucer
    engine::Ref<engine::Object> EngineStart;   // start-up sound object, made at boot, gone when its clip ends
    std::shared_ptr<engine::AudioClip> EngineStartSound; // the start-up clip, played once at volume 1
    engine::Ref<engine::Object> EngineIdle; // looping idle layer, made once the engine boot time passed
    std::shared_ptr<engine::AudioClip> EngineIdleSound; // its clip
    engine::Ref<engine::Object> EngineHard;             // looping hard layer
    std::shared_ptr<engine::AudioClip> EngineHardSound; // its clip
    engine::Ref<engine::Object>
        EngineHardG; // looping layer that grows with a nose-down attitude under collective
    std::shared_ptr<engine::AudioClip> EngineHardGSound; // its clip
    engine::Ref<engine::Object> GroundSmoke;             // template of one ground dust puff, with an emitter
    float PropellerRPMNext = 0;                          // target of PropellerRPM, degrees per physics step
    float motorInputNext = 0;                            // target of motorInput, 0 to 1
    bool isUFO = false; // the flying saucer (object "UFO(Clone)"): slow rotor ramp
    std::vector<engine::Ref<engine::ParticleSystem>> partExaust; // exhaust emitters, sized by the collective
    // True while the helicopter touches another body. Shared by every helicopter, true before the first one
    // and kept when a new one spawns; any one contact's end clears it.
    static bool& isLanded();

    // Stops the body dead (velocity and angular velocity zero), once.
    void breakAircraft();
    // Pins the helicopter where it is for the rest of its life (it is stopped every 0.05 s).
    void stopafterland();
    // Every 0.05 s of game time while the engine runs: sizes the exhaust by the collective and raises a dust
    // puff where the helicopter's own down axis meets something within 20 m.
    void SmokeInstantiating();
    // Stops and removes the engine sounds (the crash silences the engine).
    void destroySounds();

    void Awake();
    void Start();
    void Update();
    void FixedUpdate();
    // Contact messages of the rigid body: any body counts.
    void OnCollisionEnter();
    void OnCollisionExit();

private:
    engine::Routine StartEngine();
    // Engine sounds at boot: the start-up sound at once, the three loops once the boot time has passed.
    engine::Routine SoundsInit();
    engine::Routine stopupdate();
    void Engine();
    // Engine sounds each physics step while the engine runs: the start-up sound fades, the loops follow the
    // collective and the pitch attitude.
    void Audio();
    void Propellers();
    void OtherPhysics();
    void StopBody();
    // A child object at the helicopter's position with a playing sound source (full volume within 100 m).
    engine::Object* CreateEngineSound(std::string_view objectName,
                                      const std::shared_ptr<engine::AudioClip>& clip, float volume,
                                      bool loop);

    engine::Ref<engine::Rigidbody> body_; // the helicopter's rigid body, found at Awake
};

} // namespace game
