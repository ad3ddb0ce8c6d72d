/*
 * Records the rest orientation once at start, then runs AtualizarVibracao every frame.
 */
#include "game/cameras/FixedEngineCamera.h"

namespace game {

ROTOR_REFLECT(FixedEngineCamera) {}

void FixedEngineCamera::Start() {
    CaptureRestOrientation();
}

void FixedEngineCamera::Update() {
    AtualizarVibracao();
}

} // namespace game
