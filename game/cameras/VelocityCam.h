#pragma once
// The fly-by rig: plants the gameplay camera at a random point ahead of, beside and above the aircraft and
// lets it watch the aircraft pass; every ResetTimeSeconds it plants the camera anew. The camera does not
// move between plantings.

#include "engine/core/Object.h"
#include "game/cameras/AircraftCamera.h"

namespace game {

class Aircraft;

class VelocityCam : public AircraftCamera {
    ROTOR_COMPONENT(VelocityCam, AircraftCamera)
public:
    float fowardDistance = 50;  // base distance of the planted camera, m (8 once the aircraft is found)
    float ResetTimeSeconds = 6; // seconds between plantings (8 once the aircraft is found)
    engine::Ref<Aircraft> TargetAeroplane;      // the Aircraft on the rig's root object
    engine::Vec3 CurrentPosition;               // the planted point, world m
    engine::Vec3 Velocity{kOffset, kOffset, 0}; // small offset added to the planted point, m
    engine::Ref<Aircraft> aircraft;             // the aircraft found in the scene
    int ctdVelocityCam = 0;                     // frames shown since the rig became active

    static constexpr float kOffset = 0.005f;        // size of the offset's x and y, m
    static constexpr float kFoundDistance = 8;      // fowardDistance once the aircraft is found, m
    static constexpr float kFoundResetTime = 8;     // ResetTimeSeconds once the aircraft is found, s
    static constexpr float kSearchPeriod = 0.2f;    // seconds between searches for the aircraft
    static constexpr float kAhead = 3;              // planting distance ahead, times the drawn distance
    static constexpr float kAheadAfterTakeOff = 12; // the same once a take-off is flagged
    static constexpr float kAbove = 1.5f;           // planting height, times the drawn distance
    static constexpr float kLowest = 2; // a planted camera stands at least this far above the aircraft, m

    // Looks for the aircraft in the scene; ends its repetition once found.
    void findAircraft();
    // Plants the camera and schedules the next planting.
    void Reposition();

    // Engine hooks: start and every frame.
    void Start();
    void Update();
};

} // namespace game
