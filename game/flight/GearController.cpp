#include "game/flight/GearController.h"

namespace game {

ROTOR_REFLECT(GearController) {}

} // namespace game
