#pragma once
// The top-down rig: hovers altitudeY above the aircraft's centre of gravity, whatever the aircraft's
// attitude, and looks straight down on it. The picture is always north-up: world +z at the top of the
// screen and +x to the right, like a map, so it never spins with the aircraft's heading.

#include "engine/core/Object.h"
#include "engine/math/Quat.h"
#include "game/cameras/AircraftCamera.h"

namespace game {

class Aircraft;
class CenterOfGravity;

class TowerCam : public AircraftCamera {
    ROTOR_COMPONENT(TowerCam, AircraftCamera)
public:
    float altitudeY = 25;                // height above the centre of gravity, m
    engine::Ref<Aircraft> aircraft;      // the aircraft found in the scene
    engine::Ref<CenterOfGravity> center; // its centre-of-gravity marker

    // The straight-down look: pitched 90 degrees nose down from north, so +z is the top of the picture.
    static inline const engine::Quat kStraightDown = engine::Quat::Euler(90, 0, 0);

    // Engine hook: every frame.
    void Update();
};

} // namespace game
