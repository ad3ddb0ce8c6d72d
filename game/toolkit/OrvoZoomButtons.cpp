/*
 * Applies zoom steps to a picture through ZoomButtons. init must record the scale ratio before its
 * first onBegan, because every step passes that stored ratio along.
 */
#include "game/toolkit/OrvoZoomButtons.h"

#include "game/instruments/ZoomButtons.h"

namespace game {

ROTOR_REFLECT(OrvoZoomButtons) {
    ROTOR_FIELD(terrain, "the zoomable picture");
    ROTOR_FIELD(increment, "scale step: positive zooms in, negative out");
    ROTOR_FIELD(waypoint, "the waypoint marker");
}

void OrvoZoomButtons::init() {
    multiplier = ZoomButtons::ScaleRatio(terrain.Get());
    onBegan();
}

void OrvoZoomButtons::onBegan() {
    ZoomButtons::ZoomStep(terrain.Get(), increment, multiplier, waypoint.Get());
}

} // namespace game
