#include "game/common/TakeOff.h"

#include "engine/core/World.h"

namespace game {

namespace {

struct Flag {
    bool alreadyTakeOff = false;
};

} // namespace

bool& TakeOff::alreadyTakeOff() {
    return engine::World::Current().Context<Flag>().alreadyTakeOff;
}

} // namespace game
