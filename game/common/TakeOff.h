#pragma once
// Whether the flying aircraft has taken off. The mission runtime holds it (MissionCreator::alreadyTakeOff())
// and the cameras read it; nothing in the game sets it, so it stays false. It lives in the world: a new world
// starts with it clear.

namespace game {

struct TakeOff {
    static bool& alreadyTakeOff(); // the aircraft has left its start helipad
};

} // namespace game
