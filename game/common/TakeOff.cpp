/*
 * Defines the flag's accessor; the value starts false in each world.
 */
#include "game/common/TakeOff.h"

#include "game/common/WorldShared.h"

namespace game {

GAME_WORLD_SHARED(TakeOff, bool, alreadyTakeOff, false)

} // namespace game
