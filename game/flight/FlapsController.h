#pragma once
// The HUD's flaps slider. The flaps do nothing to the flight model; moving the slider only marks the finger
// as busy for the pads, so that the dragging cameras leave it alone.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/UiSlider.h"

namespace game {

class FlapsController : public engine::Behaviour {
    ROTOR_COMPONENT(FlapsController, engine::Behaviour)
public:
    static engine::Ref<FlapsController>& instance(); // the last one created
    engine::Ref<engine::UiSlider> slider;            // the flaps slider

    // The slider's change notification: the fingers on the slider are claimed by the on-screen controls.
    void OnValueChange();

    void Awake();
};

} // namespace game
