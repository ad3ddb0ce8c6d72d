/*
 * Passes a button's click to a method of another object, looked up by name; without a target the
 * click does nothing.
 */
#include "game/flow/MenuButtonListener.h"

namespace game {

ROTOR_REFLECT(MenuButtonListener) {
    ROTOR_FIELD(target, "receiver of the click");
    ROTOR_FIELD(functionTarget, "method reached by name");
    ROTOR_FIELD(buttonType, "what the button stands for");
    ROTOR_METHOD(OnButtonClicked);
}

void MenuButtonListener::OnButtonClicked() {
    if (target) {
        target->SendMessage(functionTarget, &gameObject());
    }
}

} // namespace game
