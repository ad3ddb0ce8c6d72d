#include "game/world/PathToMove.h"

namespace game {

ROTOR_REFLECT(PathToMove) {}

} // namespace game
