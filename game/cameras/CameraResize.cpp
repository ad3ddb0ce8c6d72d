/*
 * Multiplies an orthographic size once, at start, by the ratio of the 16:9 aspect to the screen's
 * own; without a camera or a screen size it changes nothing.
 */
#include "game/cameras/CameraResize.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"

namespace game {

namespace {

// Width over height of the screen cameraSize is set for.
constexpr float kWideAspect = 1.7777778f;

} // namespace

ROTOR_REFLECT(CameraResize) {
    ROTOR_FIELD(cameraSize, "orthographic size at a 16:9 screen");
}

void CameraResize::Start() {
    auto* camera = GetComponent<engine::Camera>();
    if (!camera) {
        engine::Log::Error("CameraResize on \"" + name() + "\": no Camera on the object");
        return;
    }
    if (engine::Screen::width() <= 0 || engine::Screen::height() <= 0) {
        engine::Log::Error("CameraResize on \"" + name() + "\": the screen has no size yet; size kept");
        return;
    }
    float aspect = static_cast<float>(engine::Screen::width()) / static_cast<float>(engine::Screen::height());
    // On a 4:3 screen a size of 5 becomes 5 x 1.7778 / 1.3333 = 6.67. The result replaces the
    // configured value, so this must run once only.
    cameraSize = cameraSize * kWideAspect / aspect;
    camera->orthographicSize = cameraSize;
}

} // namespace game
