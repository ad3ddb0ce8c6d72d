#include "game/flight/FlapsController.h"

#include "engine/core/World.h"
#include "game/common/TouchClaims.h"

namespace game {

namespace {

// What every FlapsController of a world shares; a new world starts from these values.
struct Shared {
    engine::Ref<FlapsController> instance;
};

} // namespace

engine::Ref<FlapsController>& FlapsController::instance() {
    return engine::World::Current().Context<Shared>().instance;
}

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
