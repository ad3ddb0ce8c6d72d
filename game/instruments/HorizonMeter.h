#pragma once
// The artificial horizon, acting at most every 0.05 s of physics time. On the HUD the horizon object is a
// ball turned by the pitch inside a parent turned by the bank. In the cockpit (isCockpit) the horizon turns
// against the bank about its vertical axis and either turns with the pitch or, with isNotRotation, slides by
// it (maxDeslocY at 180 degrees).

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"

namespace game {

class Aircraft;

class HorizonMeter : public engine::Behaviour {
    ROTOR_COMPONENT(HorizonMeter, engine::Behaviour)
public:
    engine::Ref<engine::Object> inclinometer; // the horizon object
    bool isCockpit = false;                   // the cockpit horizon rather than the HUD ball
    bool isNotRotation = false;               // cockpit: the horizon slides with the pitch instead of turning
    float maxDeslocY = 0;                     // cockpit slide at a pitch of 180 degrees, local units

    void Start();
    void FixedUpdate();

private:
    engine::Ref<Aircraft> aviao; // the aircraft shown
    engine::Vec3 startRotation;  // the horizon object's rest angles, degrees
    engine::Vec3 startPosition;  // the horizon object's rest position, local units
    engine::Vec3 newRotation;    // its angles set last, degrees
    engine::Vec3 newPosition;    // its position set last, local units
    float ctrlTime = 0;          // physics time gathered since the last action, s
};

} // namespace game
