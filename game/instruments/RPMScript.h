#pragma once
// The rotor-speed gauge: its own object turns about its vertical axis from its rest angles, 200 degrees at
// the flight model's full scale (maxRPM). It looks for the aircraft once, 1 s after it starts.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"

namespace game {

class Aircraft;

class RPMScript : public engine::Behaviour {
    ROTOR_COMPONENT(RPMScript, engine::Behaviour)
public:
    // Looks up the aircraft when none is held (once, 1 s after the start).
    void Init();

    void Start();
    void FixedUpdate();

private:
    engine::Ref<Aircraft> aviao; // the aircraft shown
    engine::Vec3 startRotation;  // rest angles of the gauge's own object, degrees
    engine::Vec3 newRotation;    // the angles set last, degrees
    float maxRPM = 0;            // the flight model's full scale, degrees per physics step
};

} // namespace game
