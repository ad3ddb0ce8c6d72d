#pragma once
// The toolkit's second tap-on-object button base; it behaves exactly as ORVO_ACT_BUTTON, whose frame logic it
// shares.

#include "game/toolkit/ORVO_ACT_BUTTON.h"

namespace game {

class ORVOACT_BUTTON : public ORVO_ACT_BUTTON {
    ROTOR_COMPONENT(ORVOACT_BUTTON, ORVO_ACT_BUTTON)
};

} // namespace game
