#pragma once
// Holds how far the game draws: every 5 s the scene's distance fog is set to run from 1000 m to 2000 m and
// every camera's far plane to 2100 m, so a camera made or changed since is set back within 5 s. It survives
// scene loads, so one copy keeps the cycle for the whole game.

#include "engine/core/Component.h"

namespace game {

class CameraFarController : public engine::Behaviour {
    ROTOR_COMPONENT(CameraFarController, engine::Behaviour)
public:
    static constexpr int MAX_CAMERA_FAR = 2000; // fog end distance, m

    // Sets the fog's start and end distances and every camera's far plane.
    void SetAllCamerasAndFogFar();

    void Start();
};

} // namespace game
