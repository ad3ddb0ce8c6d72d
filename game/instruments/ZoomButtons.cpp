/*
 * Changes the map picture's scale in steps and keeps its proportions. init measures the x-to-y
 * ratio that onBegan relies on, so it has to come first for a picture that is not square; before
 * it the ratio counts as 1.
 */
#include "game/instruments/ZoomButtons.h"

#include "engine/core/Transform.h"

namespace game {

ROTOR_REFLECT(ZoomButtons) {
    ROTOR_FIELD(terrain, "the zoomable picture");
    ROTOR_FIELD(increment, "scale step: positive zooms in, negative out");
    ROTOR_FIELD(waypoint, "the waypoint marker");
    ROTOR_METHOD(init);
    ROTOR_METHOD(onBegan);
}

void ZoomButtons::ZoomStep(engine::Object* terrain, float increment, float multiplier, KeepScale* waypoint) {
    if (!terrain) {
        return;
    }
    const engine::Vec3 s = terrain->transform().localScale();
    if ((increment < 0 && s.x + increment <= MIN_SCALE) || (increment > 0 && s.x - increment >= MAX_SCALE)) {
        return;
    }
    // With a ratio of 2, a step of 0.5 in x adds 0.25 to y, so x over y stays 2.
    terrain->transform().SetLocalScale({s.x + increment, s.y + increment / multiplier, s.z});
    // The marker derives its size from the picture, so it is updated after the new scale is set.
    if (waypoint) {
        waypoint->updateScale();
    }
}

float ZoomButtons::ScaleRatio(const engine::Object* terrain) {
    if (!terrain) {
        return 1;
    }
    const engine::Vec3 s = terrain->transform().localScale();
    return s.x / s.y;
}

void ZoomButtons::init() {
    multiplier = ScaleRatio(terrain.Get());
    onBegan();
}

void ZoomButtons::onBegan() {
    ZoomStep(terrain.Get(), increment, multiplier, waypoint.Get());
}

} // namespace game
