#pragma once
// What the mission runtime (MissionCreator) tells the game flow above it, which listens with
// game::Event<T>::Listen.

#include <string>

namespace game {

// The flight's teardown has begun (the fade is under way, the aircraft and the spotlight are being
// destroyed): the game flow removes the HUD, goes back to the hangar menu and selects the next mission when
// this one is completed.
struct FlightEnded {
    std::string aircraft; // identifier of the aircraft that flew (the mission is the stored "MISSION_INDEX")
};

} // namespace game
