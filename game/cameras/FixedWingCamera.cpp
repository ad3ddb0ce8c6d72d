/*
 * Takes the rest orientation at start and calls AtualizarVibracao each frame.
 */
#include "game/cameras/FixedWingCamera.h"

namespace game {

ROTOR_REFLECT(FixedWingCamera) {}

void FixedWingCamera::Start() {
    CaptureRestOrientation();
}

void FixedWingCamera::Update() {
    AtualizarVibracao();
}

} // namespace game
