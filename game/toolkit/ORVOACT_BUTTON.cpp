/*
 * Registers an abstract button base that adds no fields or behaviour of its own.
 */
#include "game/toolkit/ORVOACT_BUTTON.h"

namespace game {

ROTOR_REFLECT_ABSTRACT(ORVOACT_BUTTON) {}

} // namespace game
