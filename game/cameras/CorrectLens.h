#pragma once
// Dims the lens flares of an object with distance from the flare camera (the camera marked CameraForLens)
// and with zoom: brightness = flareDivisor / distance at field of view 60, between minimumSize and 1; at any
// other field of view the brightness also drops in proportion below divisorField degrees, and the lower
// limit halves. Recomputed every 0.5 s and after every change of view.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"

namespace game {

class CorrectLens : public engine::Behaviour {
    ROTOR_COMPONENT(CorrectLens, engine::Behaviour)
public:
    float flareBrightness = 0;   // brightness for this object's flares, 0 to 1
    float distance = 0;          // from the flare camera at the last computation, m
    float cameraFieldofView = 0; // the flare camera's field of view at the last computation, degrees
    float flareDivisor = 18;     // brightness x distance at field of view 60, m
    float minimumSize = 0.1f;    // lowest brightness at field of view 60
    float divisorField = 15;     // field of view from which zoom no longer dims, degrees
    engine::Ref<engine::Object> objCamera; // the flare camera's object
    engine::Ref<engine::Camera> cam;       // the flare camera

    static constexpr float kPeriod = 0.5f;         // seconds between two computations
    static constexpr float kPlainFieldOfView = 60; // field of view at which the plain limits apply, degrees

    // Recomputes flareBrightness from the flare camera; nothing without one.
    void correctLens();

    // Engine hook: start.
    void Start();
};

} // namespace game
