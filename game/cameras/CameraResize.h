#pragma once
// Fits an orthographic camera to the screen's shape when it starts: cameraSize is the size at 16:9, and a
// narrower screen gets a larger size in proportion, so the visible width stays the same.

#include "engine/core/Component.h"

namespace game {

class CameraResize : public engine::Behaviour {
    ROTOR_COMPONENT(CameraResize, engine::Behaviour)
public:
    float cameraSize = 1; // orthographic size at a 16:9 screen; the fitted size once started

    void Start();
};

} // namespace game
