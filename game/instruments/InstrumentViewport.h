#pragma once
// Shows a camera's view inside a HUD widget: every frame, after the layout of the frame before, the camera's
// viewport is set to the widget's rectangle on the screen (the HUD gauges that turn in three dimensions are
// drawn this way). While the widget is hidden or not laid out yet the camera stays off.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Camera;
class UiRect;
} // namespace engine

namespace game {

class InstrumentViewport : public engine::Behaviour {
    ROTOR_COMPONENT(InstrumentViewport, engine::Behaviour)
public:
    engine::Ref<engine::UiRect> screenArea; // the widget whose rectangle the camera fills

    void Awake();
    void LateUpdate();

private:
    engine::Ref<engine::Camera> camera_; // the camera on the same object
};

} // namespace game
