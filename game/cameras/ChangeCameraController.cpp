#include "game/cameras/ChangeCameraController.h"

namespace game {

ROTOR_REFLECT(ChangeCameraController) {
    ROTOR_METHOD(startingCameras);
}

void ChangeCameraController::startingCameras() {}

} // namespace game
