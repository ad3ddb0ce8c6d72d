/*
 * Computes a viewport rectangle in fractions of the screen and gives it to the camera on the same
 * object. Start places it at scale 1; after that each MapSizeToggled event, subscribed to in
 * Awake, places it anew and rescales the orthographic size.
 */
#include "game/cameras/CameraSquareSize.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "game/common/Event.h"
#include "game/common/HudEvents.h"

namespace game {

namespace {

// Gap between the square and the screen's top and right edges, fraction of the screen.
constexpr float kMargin = 0.01f;

} // namespace

ROTOR_REFLECT(CameraSquareSize) {
    ROTOR_FIELD(percentOfScreen, "width of the square as a fraction of the screen width");
    ROTOR_METHOD(reScaleCamera);
}

void CameraSquareSize::Awake() {
    Event<MapSizeToggled>::Listen(*this, [this](const MapSizeToggled& toggle) { Toggle(toggle.smallSize); });
}

void CameraSquareSize::Toggle(bool smallSize) {
    // The viewport is worked out afresh from percentOfScreen, but the orthographic size is
    // multiplied in place, so it stays in step only while large and small toggles alternate.
    reScaleCamera(smallSize ? 1.0f : 2.0f);
    if (auto* camera = GetComponent<engine::Camera>()) {
        camera->orthographicSize *= smallSize ? 0.5f : 2.0f;
    }
}

void CameraSquareSize::Start() {
    reScaleCamera(1);
}

void CameraSquareSize::reScaleCamera(float scale) {
    auto* camera = GetComponent<engine::Camera>();
    if (!camera) {
        engine::Log::Error("CameraSquareSize on \"" + name() + "\": no Camera on the object");
        return;
    }
    if (engine::Screen::width() <= 0 || engine::Screen::height() <= 0) {
        engine::Log::Error("CameraSquareSize on \"" + name() +
                           "\": the screen has no size yet; viewport kept");
        return;
    }
    float width = percentOfScreen * scale;
    // Equal pixels need unequal fractions: on 1920 x 1080 a width of 0.15 is 288 pixels, and the
    // height 0.15 x 1.778 = 0.267 is 288 pixels too.
    float height =
        width * static_cast<float>(engine::Screen::width()) / static_cast<float>(engine::Screen::height());
    camera->rect = {1 - width - kMargin, 1 - height - kMargin, width, height};
}

} // namespace game
