/*
 * Registers the marker with no fields, since it holds no state.
 */
#include "game/flight/CenterOfGravity.h"

namespace game {

ROTOR_REFLECT(CenterOfGravity) {}

} // namespace game
