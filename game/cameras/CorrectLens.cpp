/*
 * Derives a flare brightness from the distance to the flare camera and from that camera's field of
 * view. Start finds the camera through its marker and sets a repeating timer; without a marker
 * there is no timer. ChangeCameraController also calls correctLens after a view switch, so the
 * brightness need not wait for the timer.
 */
#include "game/cameras/CorrectLens.h"

#include "engine/core/World.h"
#include "game/cameras/CameraForLens.h"

#include <algorithm>

namespace game {

ROTOR_REFLECT(CorrectLens) {
    ROTOR_FIELD(flareBrightness, "brightness for this object's flares, 0 to 1");
    ROTOR_FIELD(distance, "from the flare camera, m");
    ROTOR_FIELD(cameraFieldofView, "the flare camera's field of view, degrees");
    ROTOR_FIELD(flareDivisor, "brightness x distance at field of view 60, m");
    ROTOR_FIELD(minimumSize, "lowest brightness at field of view 60");
    ROTOR_FIELD(divisorField, "field of view from which zoom no longer dims, degrees");
    ROTOR_FIELD(objCamera, "the flare camera's object");
    ROTOR_FIELD(cam, "the flare camera");
    ROTOR_METHOD(correctLens);
}

void CorrectLens::Start() {
    auto* marker = world().FindObjectOfType<CameraForLens>();
    if (!marker) {
        return;
    }
    objCamera = &marker->gameObject();
    cam = marker->GetComponent<engine::Camera>();
    flareBrightness = 0;
    InvokeRepeating("correctLens", kPeriod, kPeriod);
}

void CorrectLens::correctLens() {
    if (!cam) {
        return;
    }
    distance = engine::Vec3::Distance(cam->transform().position(), transform().position());
    float b = flareDivisor / distance;
    cameraFieldofView = cam->fieldOfView;
    // std::clamp needs a lower limit no greater than the upper one, so minimumSize must not exceed
    // 1.
    float lowest = minimumSize;
    if (cameraFieldofView != kPlainFieldOfView) {
        // With flareDivisor 100 at 200 m, b is 0.5; a field of view of 20 against a divisorField
        // of 40 halves it to 0.25. The cap at 1 keeps wide fields from brightening the flare.
        b *= std::min(1.0f, cameraFieldofView / divisorField);
        lowest = minimumSize * 0.5f;
    }
    // Also a camera standing on the object (an infinite b) gives full brightness.
    flareBrightness = std::clamp(b, lowest, 1.0f);
}

} // namespace game
