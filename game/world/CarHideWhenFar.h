#pragma once
// Hides a vehicle's meshes while the helicopter is far away. Every 1.2 s it looks for the helicopter (the
// object tagged "Helicopter", which carries the aircraft adapter); once there is one it checks the
// horizontal distance every 2 s, and goes back to looking when the helicopter is gone. The meshes show while
// the distance is below maxDistance and keep their state between checks. The vehicle's colliders are off
// while it is hidden, so that the simulation holds only what is near; the vehicle drives on meanwhile and
// its colliders come back where it is when it shows again.
//
// checkPhase delays the first call of each repeating series by that fraction of its period, so that a city
// of vehicles made together takes its checks in turns rather than all in one frame.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"

#include <vector>

namespace engine {
class Collider;
class MeshRenderer;
} // namespace engine

namespace game {

class CarHideWhenFar : public engine::Behaviour {
    ROTOR_COMPONENT(CarHideWhenFar, engine::Behaviour)
public:
    engine::Ref<engine::Object> aircraft;                 // the helicopter, once found
    std::vector<engine::Ref<engine::MeshRenderer>> meshs; // own renderer and those of active children
    std::vector<engine::Ref<engine::Collider>> colliders; // own colliders and those of active children
    float maxDistance = 1000;                             // visible while nearer than this horizontally, m
    float checkPhase = 0;                                 // 0 to 1: first call of each series delayed by this
                                                          // fraction of its period

    // Looks for the helicopter; once found, starts the distance checks.
    void findHeli();
    // Shows or hides the meshes by the horizontal distance; looks again when the helicopter is gone.
    void calculateDistance();

    void Start();

private:
    void StartSearch();
};

} // namespace game
