#pragma once
// A camera rig fixed to the airframe at the engine position: its view is wherever the aircraft's template
// places it. It keeps that orientation exactly while active and gets it back when it is left.

#include "game/cameras/AircraftCamera.h"

namespace game {

class FixedEngineCamera : public AircraftCamera {
    ROTOR_COMPONENT(FixedEngineCamera, AircraftCamera)
public:
    // Engine hooks: start and every frame.
    void Start();
    void Update();
};

} // namespace game
