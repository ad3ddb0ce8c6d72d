/*
 * Puts the two lights in opposite states from one flag, read once at start.
 */
#include "game/world/GameSceneShadowController.h"

#include "engine/core/World.h"

namespace game {

ROTOR_REFLECT(GameSceneShadowController) {
    ROTOR_FIELD(shadowLight, "the light that casts real-time shadows");
    ROTOR_FIELD(fastLight, "the cheaper light");
    ROTOR_FIELD(realTimeShadows, "use the shadow light");
}

void GameSceneShadowController::Start() {
    if (fastLight) {
        fastLight->SetEnabled(!realTimeShadows);
    }
    if (shadowLight) {
        shadowLight->SetEnabled(realTimeShadows);
    }
    if (realTimeShadows) {
        // The loop ends when Find returns null, so it relies on a deactivated object no longer
        // being found.
        while (engine::Object* stand = world().Find("Shadow")) {
            stand->SetActive(false);
        }
    }
}

} // namespace game
