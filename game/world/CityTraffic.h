#pragma once
// Fills the generated city with traffic when the scene starts: every street loop of the city generator
// becomes a traffic path (NPCPath with its WayPoint markers) with vehicles spread along it, one at each start
// marker and more in the gaps between, every vehicleSpacing metres; every boat loop becomes a point path
// (PathMoveController) with its boats.
//
// Each vehicle is an object "Vehicle_<n>" carrying its follower and its distance culling, with the vehicle
// template (which paints itself) as its child. Vehicles take turns: one drives with a gradual turn and a
// positive speed, the next sets its heading at once and drives with a negative speed along its backward axis,
// its model turned round so that it still faces the way it goes.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"

#include <vector>

namespace game {

class CityGenerator;

class CityTraffic : public engine::Behaviour {
    ROTOR_COMPONENT(CityTraffic, engine::Behaviour)
public:
    engine::Ref<CityGenerator> generator;              // the city whose loops are filled
    std::vector<engine::Ref<engine::Object>> vehicles; // street vehicle templates, taken in turn
    float vehicleSpacing = 400;                        // m of loop per vehicle, at most
    float smoothSpeed = 11;                            // speed of the gradually turning vehicles, m/s
    float rotationSpeed = 5;                           // their turn, fraction per second
    float directSpeed = -9;                            // speed of the at-once turning vehicles, m/s (< 0)
    float arrivedDistance = 5;                         // arrival radius at a waypoint, m
    float hideDistance = 1000;                         // vehicles hide beyond this from the helicopter, m
    engine::Ref<engine::Object> boat;                  // boat template for the water loops
    int boatsPerPath = 3;                              // boats on each water loop
    float boatSpeed = 7;                               // m/s
    float boatTurningSpeed = 0.8f;                     // turn fraction per second

    // Vehicles made by the last fill.
    int vehicleCount() const { return vehicleCount_; }

    void Start();

private:
    void FillStreets(engine::Transform& paths);
    void FillWater(engine::Transform& paths);

    int vehicleCount_ = 0;
};

} // namespace game
