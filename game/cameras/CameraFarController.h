#pragma once
// Holds how far the game draws: every 5 s the scene's distance fog is switched on, in the sky's colour (the
// main camera's clear colour), to run from 1000 m to 2000 m, and every camera's far plane is set to 2100 m,
// so a camera made or changed since is set back within 5 s and the city fades into the sky instead of ending
// at a hard edge. A camera that must draw without fog (the minimap's) carries FogCamera. It survives scene
// loads, so one copy keeps the cycle for the whole game.

#include "engine/core/Component.h"

namespace game {

class CameraFarController : public engine::Behaviour {
    ROTOR_COMPONENT(CameraFarController, engine::Behaviour)
public:
    static constexpr int MAX_CAMERA_FAR = 2000; // fog end distance, m

    // Switches the fog on, sets its colour, start and end distances and every camera's far plane.
    void SetAllCamerasAndFogFar();

    void Start();
};

} // namespace game
