#pragma once
// The flight model of the one helicopter of a flight, on the helicopter's root object beside its rigid body.
// The collective gives one lift force along the helicopter's own up axis; attitude is not made by torques but
// by turning the object directly every physics step, by as many degrees as each pilot input; banking adds yaw
// by itself; any nose-up or nose-down attitude adds a downward force in proportion to the pitch angle. The
// engine boots for engineBootTime seconds before it gives lift, the rotor visuals spin with the collective,
// and a shared flag says whether the helicopter touches anything (attitude is frozen while it does).

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Rigidbody;
}

namespace game {

class ChopperController : public engine::Behaviour {
    ROTOR_COMPONENT(ChopperController, engine::Behaviour)
public:
    bool engineRunning =
        false;            // the engine has booted and gives lift; cleared when the helicopter is destroyed
    float motorInput = 0; // collective as applied, 0 to 1; follows motorInputNext by 0.01 per frame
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
    float PropellerRPMNext = 0;                // target of PropellerRPM, degrees per physics step
    float motorInputNext = 0;                  // target of motorInput, 0 to 1
    bool isUFO = false;                        // the flying saucer (object "UFO(Clone)"): slow rotor ramp
    // True while the helicopter touches another body. Shared by every helicopter, true before the first one
    // and kept when a new one spawns; any one contact's end clears it.
    static inline bool isLanded = true;

    // Stops the body dead (velocity and angular velocity zero), once.
    void breakAircraft();
    // Pins the helicopter where it is for the rest of its life (it is stopped every 0.05 s).
    void stopafterland();
    // Engine dust puffs near the ground, every 0.05 s of game time; the engine effects fill it in.
    void SmokeInstantiating();

    void Awake();
    void Start();
    void Update();
    void FixedUpdate();
    // Contact messages of the rigid body: any body counts.
    void OnCollisionEnter();
    void OnCollisionExit();

private:
    engine::Routine StartEngine();
    // Engine sound set-up at boot; the engine effects fill it in.
    engine::Routine SoundsInit();
    engine::Routine stopupdate();
    void Engine();
    // Engine sounds each physics step; the engine effects fill it in.
    void Audio();
    void Propellers();
    void OtherPhysics();
    void StopBody();

    engine::Ref<engine::Rigidbody> body_; // the helicopter's rigid body, found at Awake
};

} // namespace game
