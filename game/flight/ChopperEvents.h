#pragma once
// What the helicopter's damage (ChopperHealth) tells the subsystems above the flight model, which listen with
// game::Event<T>::Listen: the views show a crash, the mission runtime checks a landing and ends the flight.

namespace game {

class ChopperHealth;

// The helicopter has just been destroyed (once per flight): the camera switcher shows the wreck from the
// orbit view.
struct ChopperCrashed {
    ChopperHealth& health; // the damage component of the destroyed helicopter
};

// A contact that destroyed nothing (at most 20 m/s, not water, no destruction under way): perhaps a
// touch-down on the target helipad, which the mission runtime checks.
struct ChopperGentleContact {
    ChopperHealth& health; // the damage component of the touching helicopter
};

// The wreck has been shown for 4.5 s and removed: the mission runtime ends the flight.
struct ChopperBackToMenu {
    ChopperHealth& health; // the damage component of the destroyed helicopter
};

} // namespace game
