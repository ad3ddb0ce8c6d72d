#pragma once
// A debug control: puts the aircraft at a fixed place far south-west of the city. Nothing in the game calls
// it; a script or a debug button may.

#include "engine/core/Component.h"

namespace game {

class SkipToEndMission : public engine::Behaviour {
    ROTOR_COMPONENT(SkipToEndMission, engine::Behaviour)
public:
    static constexpr float WARP_X = -1599.061f;  // world x of the place, m
    static constexpr float WARP_Y = 227;         // world height of the place, m
    static constexpr float WARP_Z = -10061.241f; // world z of the place, m

    // Moves the object of the scene's aircraft adapter to the place.
    void warp();
};

} // namespace game
