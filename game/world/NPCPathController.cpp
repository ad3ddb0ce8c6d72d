/*
 * Registers the component with no fields, as it holds no data.
 */
#include "game/world/NPCPathController.h"

namespace game {

ROTOR_REFLECT(NPCPathController) {}

} // namespace game
