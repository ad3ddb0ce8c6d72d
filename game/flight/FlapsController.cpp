/*
 * Awake publishes the newest component through instance(), and each slider change becomes a claim
 * on the touches inside the slider's rectangle.
 */
#include "game/flight/FlapsController.h"

#include "engine/ui/UiRect.h"
#include "game/common/TouchClaims.h"
#include "game/common/WorldShared.h"

namespace game {

GAME_WORLD_SHARED(FlapsController, engine::Ref<FlapsController>, instance, {})

ROTOR_REFLECT(FlapsController) {
    ROTOR_FIELD(slider, "the flaps slider");
    ROTOR_METHOD(OnValueChange);
}

void FlapsController::Awake() {
    instance() = this;
}

void FlapsController::OnValueChange() {
    if (slider) {
        // A slider without a UiRect claims nothing.
        if (const auto* area = slider->gameObject().GetComponent<engine::UiRect>()) {
            TouchClaims::ClaimTouchesIn(*area);
        }
    }
}

} // namespace game
