/*
 * Checks the camera each frame but moves the object only when the size differs from the last one
 * seen; ortoSize starts at 0, so the first nonzero size places it.
 */
#include "game/instruments/GPSDistance.h"

#include "engine/core/Transform.h"

namespace game {

ROTOR_REFLECT(GPSDistance) {
    ROTOR_FIELD(camera, "the orthographic camera followed");
}

void GPSDistance::Update() {
    if (!camera || camera->orthographicSize == ortoSize) {
        return;
    }
    ortoSize = camera->orthographicSize;
    transform().SetLocalPosition({-ortoSize, transform().localPosition().y, ortoSize});
}

} // namespace game
