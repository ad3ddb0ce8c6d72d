/*
 * Puts a service out of reach by deactivating its buttons; unset entries in the list are skipped,
 * and running Init again gives the same result.
 */
#include "game/toolkit/OrvoServiceModule.h"

namespace game {

ROTOR_REFLECT(OrvoServiceModule) {
    ROTOR_FIELD(buttons, "the buttons that would open the service");
    ROTOR_FIELD(initialized, "the start-up ran");
    ROTOR_METHOD(Init);
}

void OrvoServiceModule::Init() {
    initialized = true;
    for (const engine::Ref<engine::Object>& button : buttons) {
        if (button) {
            button->SetActive(false);
        }
    }
}

} // namespace game
