#include "game/common/TouchClaims.h"

#include "game/common/WorldShared.h"

namespace game {

GAME_WORLD_SHARED(TouchClaims, int, hitCount, 0)

} // namespace game
