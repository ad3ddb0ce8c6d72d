#pragma once
// A camera rig fixed to the airframe at the wing position: its view is wherever the aircraft's template
// places it. It keeps that orientation exactly while active and gets it back when it is left.

#include "game/cameras/AircraftCamera.h"

namespace game {

class FixedWingCamera : public AircraftCamera {
    ROTOR_COMPONENT(FixedWingCamera, AircraftCamera)
public:
    // Engine hooks: start and every frame.
    void Start();
    void Update();
};

} // namespace game
