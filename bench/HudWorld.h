#pragma once
// Shared by the benchmarks of the flight HUD: a copy of the HUD file on a 1280 x 720 screen over a helicopter
// adapter, settled for half a second.

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/data/InputAxes.h"
#include "engine/data/Resources.h"
#include "game/flight/Aircraft.h"

namespace benchsupport {

inline void SettleHud(engine::World& world) {
    engine::Log::SetEchoToStderr(false);
    engine::Application::SetAssetsPath(ROTOR_ASSETS_DIR);
    engine::Screen::SetSize(1280, 720);
    engine::LoadInputAxes(world);
    world.CreateObject("Helicopter")->AddComponent<game::Aircraft>();
    if (engine::Object* hud = engine::Resources::LoadTemplate("HUD")) {
        world.Instantiate(*hud);
    }
    for (int i = 0; i < 15; ++i) {
        world.Frame(1.0f / 30);
    }
}

} // namespace benchsupport
