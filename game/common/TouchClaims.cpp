#include "game/common/TouchClaims.h"

#include "engine/core/World.h"

namespace game {

namespace {

struct Claims {
    int hitCount = 0;
};

} // namespace

int& TouchClaims::hitCount() {
    return engine::World::Current().Context<Claims>().hitCount;
}

} // namespace game
