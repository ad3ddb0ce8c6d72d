#pragma once
// Stops the helicopter dead on request (a HUD control may call StopHelicopter); gravity and lift act again
// from the next physics step.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace game {

class ChopperController;

class BreakManager : public engine::Behaviour {
    ROTOR_COMPONENT(BreakManager, engine::Behaviour)
public:
    engine::Ref<ChopperController> heli; // the flight model of the helicopter tagged "Helicopter"

    void Start();
    // Zeroes the helicopter's velocity and spin once.
    void StopHelicopter();

private:
    // heli from the object tagged "Helicopter", when it has none.
    void FindHelicopter();
};

} // namespace game
