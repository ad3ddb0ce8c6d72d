/*
 * Toggles the help panel on the H key, at most once every six frames, and closes it on request.
 */
#include "game/flow/HelpMenuController.h"

#include "engine/core/Input.h"

namespace game {

namespace {

// Frames that must pass between two toggles.
constexpr int kToggleFrames = 5;

} // namespace

ROTOR_REFLECT(HelpMenuController) {
    ROTOR_FIELD(helpMenu, "the help panel");
    ROTOR_FIELD(ctd, "frames since the last toggle");
    ROTOR_METHOD(helpExit);
}

void HelpMenuController::Update() {
    ++ctd;
    // ctd also starts at 0, so H is ignored during the first five updates.
    if (engine::Input::GetKeyDown("h") && ctd > kToggleFrames) {
        ctd = 0;
        if (helpMenu) {
            helpMenu->SetActive(!helpMenu->activeSelf());
        }
    }
}

void HelpMenuController::helpExit() {
    if (helpMenu) {
        helpMenu->SetActive(false);
    }
}

} // namespace game
