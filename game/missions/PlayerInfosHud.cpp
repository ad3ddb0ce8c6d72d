/*
 * Drives one hint box through a single flag, isVisible. Both ways of showing text go through Show,
 * and disableAll, run by the timer or by a caller, clears the flag again. A timed message yields
 * to whatever is on screen, while a persistent one replaces it and drops its timer.
 */
#include "game/missions/PlayerInfosHud.h"

namespace game {

ROTOR_REFLECT(PlayerInfosHud) {
    ROTOR_FIELD(lblTitle, "title line; may be absent");
    ROTOR_FIELD(lblDescription, "message text; may be absent");
    ROTOR_FIELD(isVisible, "a message is on screen");
    ROTOR_METHOD(setText);
    ROTOR_METHOD(setPersistentText);
    ROTOR_METHOD(disableAll);
    ROTOR_METHOD(setEnable);
}

void PlayerInfosHud::Start() {
    setEnable(false);
}

void PlayerInfosHud::setEnable(bool enable) {
    if (lblTitle) {
        lblTitle->SetEnabled(enable);
    }
    if (lblDescription) {
        lblDescription->SetEnabled(enable);
    }
}

void PlayerInfosHud::Show(const std::string& text) {
    if (lblDescription) {
        lblDescription->text = text;
    }
    setEnable(true);
    isVisible = true;
    // The clearing call of an earlier message must not cut this one short.
    CancelInvoke("disableAll");
}

void PlayerInfosHud::setText(const std::string& text) {
    if (isVisible) {
        return;
    }
    Show(text);
    // Queued after Show, because Show cancels pending disableAll calls and would drop this one
    // too.
    Invoke("disableAll", MESSAGE_TIME);
}

void PlayerInfosHud::setPersistentText(const std::string& text) {
    Show(text);
}

void PlayerInfosHud::disableAll() {
    setEnable(false);
    isVisible = false;
}

} // namespace game
