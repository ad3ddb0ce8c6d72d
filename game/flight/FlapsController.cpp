#include "game/flight/FlapsController.h"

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
    TouchClaims::ClaimSlider();
}

} // namespace game
