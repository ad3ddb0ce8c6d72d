#pragma once
// The HUD's change-camera button: each click steps the gameplay camera to the aircraft's next rig.

#include "engine/core/Component.h"

namespace game {

class ButtonChangeCameraController : public engine::Behaviour {
    ROTOR_COMPONENT(ButtonChangeCameraController, engine::Behaviour)
public:
    // The button's click: ChangeCameraController::PerformChangeCamera().
    void OnButtonChangeCameraClicked();
};

} // namespace game
