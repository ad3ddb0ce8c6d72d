#pragma once
// The adapter between the flight model and everything that steers or reads it: the stick's inputs are copied
// into the flight model every frame, the throttle's collective target is forwarded, and the instruments read
// speed, height and climb rate here in their own units. It sits on the helicopter's root object beside the
// flight model, which it finds by a search repeated every 0.1 s until one exists.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/flight/ChopperController.h"

namespace game {

class Aircraft : public engine::Behaviour {
    ROTOR_COMPONENT(Aircraft, engine::Behaviour)
public:
    engine::Ref<ChopperController> chopper; // the scene's flight model, once found
    float inputAileron = 0;                 // roll input from the stick, -1 to 1
    float inputRudder = 0;                  // yaw input from the stick, -1 to 1
    float inputNose = 0;                    // pitch input from the stick, -1 to 1

    // Looks for the scene's flight model; stops looking once one is found.
    void getChopper();
    // Sets the flight model's collective target, 0 to 1 (nothing until the flight model is found).
    void setThrottle(float value);
    // Horizontal speed of this object's body, m/s (the instruments show this number as their speed); 0
    // without a body.
    float GetAirspeedKnots();
    // World height of this object, m.
    float getAltitude();
    // Vertical speed of this object's body, feet per minute; 0 without a body.
    float GetRateOfClimbFPM();

    void Start();
    void Update();
};

} // namespace game
