/*
 * Passes the button's click on to the static PerformChangeCamera, so the button keeps no camera
 * state of its own.
 */
#include "game/cameras/ButtonChangeCameraController.h"

#include "game/cameras/ChangeCameraController.h"

namespace game {

ROTOR_REFLECT(ButtonChangeCameraController) {
    ROTOR_METHOD(OnButtonChangeCameraClicked);
}

void ButtonChangeCameraController::OnButtonChangeCameraClicked() {
    ChangeCameraController::PerformChangeCamera();
}

} // namespace game
