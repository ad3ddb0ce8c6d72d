#pragma once
// The gameplay camera's switcher between the aircraft's camera rigs. For now it only offers the call the
// game flow makes when a flight begins; gathering and cycling the rigs come with the camera rigs themselves.

#include "engine/core/Component.h"

namespace game {

class ChangeCameraController : public engine::Behaviour {
    ROTOR_COMPONENT(ChangeCameraController, engine::Behaviour)
public:
    // Prepares the rigs of the aircraft about to be spawned; does nothing yet.
    void startingCameras();
};

} // namespace game
