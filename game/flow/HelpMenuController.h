#pragma once
// The help panel, shown and hidden with the H key; a toggle needs more than five frames since the last one.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace game {

class HelpMenuController : public engine::Behaviour {
    ROTOR_COMPONENT(HelpMenuController, engine::Behaviour)
public:
    engine::Ref<engine::Object> helpMenu; // the help panel
    int ctd = 0;                          // frames since the last toggle

    // Closes the help panel: its close button's action.
    void helpExit();

    // Engine hook: counts frames and watches the H key.
    void Update();
};

} // namespace game
