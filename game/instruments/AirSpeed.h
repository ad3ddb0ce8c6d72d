#pragma once
// The airspeed indicator: 6.25 degrees of needle per m/s of horizontal speed (312.5 degrees at 50 m/s, and on
// past a full turn when faster). The cockpit form (isCockpit) turns its own object about its vertical axis
// from its rest angles at once; the HUD form turns its needle clockwise in the dial's plane, smoothed. It
// acts at most every 0.05 s.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"

namespace game {

class Aircraft;

class AirSpeed : public engine::Behaviour {
    ROTOR_COMPONENT(AirSpeed, engine::Behaviour)
public:
    engine::Ref<engine::Object> ponteiro1; // HUD needle
    float multiplier = 1;                  // HUD needle degrees per degree of reading
    bool isCockpit = false;                // a three-dimensional needle in the cockpit rather than a HUD dial

    void Start();
    void LateUpdate();

private:
    engine::Ref<Aircraft> aviao; // the aircraft shown
    float speed = 0;             // horizontal speed at the last action, m/s
    float angle = 0;             // current needle angle, degrees
    engine::Vec3 startRotation;  // rest angles of the component's own object, degrees
    engine::Vec3 newRotation;    // cockpit needle angles of the last action, degrees
    float ctrlTime = 0;          // time gathered since the last action, s
    float kFilterFactor = 0.2f;  // HUD smoothing: share of the new reading per action
};

} // namespace game
