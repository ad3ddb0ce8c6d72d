#pragma once
// Whether the flying aircraft has taken off. The mission runtime holds it (MissionCreator::alreadyTakeOff)
// and the cameras read it; nothing in the game sets it, so it stays false.

namespace game {

struct TakeOff {
    static inline bool alreadyTakeOff = false; // the aircraft has left its start helipad
};

} // namespace game
