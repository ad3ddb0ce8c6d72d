/*
 * Converts position to a world point once, in Start; it is not computed again when the camera
 * moves, and without a camera nothing happens.
 */
#include "game/flow/AutoScreenPosition.h"

#include "engine/core/Transform.h"

namespace game {

ROTOR_REFLECT(AutoScreenPosition) {
    ROTOR_FIELD(position, "viewport x and y, 0 to 1; z metres ahead");
    ROTOR_FIELD(currentCamera, "the camera whose view places the object");
}

void AutoScreenPosition::Start() {
    if (currentCamera) {
        transform().SetPosition(currentCamera->ViewportToWorldPoint(position));
    }
}

} // namespace game
