#pragma once
// The vertical-speed indicator: a needle that creeps a quarter of a degree per frame towards its reading
// (180 degrees clockwise at a climb of 2000 ft/min or more, as far the other way for such a descent) and
// rests once within 2 degrees of it. Its climb rate is shared with the cockpit labels.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"

namespace game {

class Aircraft;

class VerticalSpeed : public engine::Behaviour {
    ROTOR_COMPONENT(VerticalSpeed, engine::Behaviour)
public:
    // The aircraft's climb rate, feet per minute (negative descending), every frame; shared.
    static float& rateOfClimb();

    engine::Ref<engine::Object> ponteiro1; // the needle, turned in the dial's plane

    void LateUpdate();

private:
    engine::Ref<Aircraft> aviao;   // the aircraft shown
    engine::Vec3 rotationVertical; // the needle's angles, degrees, from zero
    float nextAngle = 0;           // the needle's target about z, degrees
    float kFilterFactor = 0.25f;   // the needle creeps this many degrees per frame
};

} // namespace game
