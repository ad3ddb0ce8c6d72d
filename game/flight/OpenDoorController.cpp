/*
 * The component has no fields or methods to reflect.
 */
#include "game/flight/OpenDoorController.h"

namespace game {

ROTOR_REFLECT(OpenDoorController) {}

} // namespace game
