#include "game/controls/RudderLeft.h"

namespace game {

ROTOR_REFLECT(RudderLeft) {}

} // namespace game
