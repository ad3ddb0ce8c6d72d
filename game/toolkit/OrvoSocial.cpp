#include "game/toolkit/OrvoSocial.h"

namespace game {

ROTOR_REFLECT(OrvoSocial) {}

} // namespace game
