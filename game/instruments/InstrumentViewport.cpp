/*
 * Ties a camera's viewport to a UI rectangle measured in pixels. Awake takes the camera once and
 * logs missing parts; LateUpdate then reads the widget afresh each frame, so a moved, resized or
 * hidden widget takes effect without a call from outside.
 */
#include "game/instruments/InstrumentViewport.h"

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiRect.h"

namespace game {

ROTOR_REFLECT(InstrumentViewport) {
    ROTOR_FIELD(screenArea, "the widget whose rectangle the camera fills");
}

void InstrumentViewport::Awake() {
    camera_ = GetComponent<engine::Camera>();
    if (!camera_) {
        engine::Log::Error("InstrumentViewport on \"" + name() + "\": no Camera on the object");
    }
    if (!screenArea) {
        engine::Log::Error("InstrumentViewport on \"" + name() + "\": screenArea is not set");
    }
}

void InstrumentViewport::LateUpdate() {
    if (!camera_) {
        return;
    }
    const float width = static_cast<float>(engine::Screen::width());
    const float height = static_cast<float>(engine::Screen::height());
    const engine::Rect area = screenArea ? screenArea->screenRect() : engine::Rect{};
    const bool shown = screenArea && screenArea->gameObject().activeInHierarchy() && screenArea->root() &&
                       area.width > 0 && area.height > 0 && width > 0 && height > 0;
    camera_->SetEnabled(shown);
    if (shown) {
        // The viewport is in fractions of the screen: a 480 by 270 widget at x 960, y 0 on a 1920
        // by 1080 screen gives 0.5, 0, 0.25, 0.25.
        camera_->rect = {area.x / width, area.y / height, area.width / width, area.height / height};
    }
}

} // namespace game
