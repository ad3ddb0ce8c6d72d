// Flight HUD costs: rewriting a two-line bitmap text of the shipped Arial set (glyphs from the pool), and a
// frame of the whole HUD over a helicopter adapter with the ticker running and the pause menu open or closed.

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/data/InputAxes.h"
#include "engine/data/Resources.h"
#include "game/flight/Aircraft.h"
#include "game/flow/PauseController.h"
#include "game/missions/MissionTip.h"
#include "game/toolkit/UIBitmapFont.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {

// The HUD on a 1280 x 720 screen with a helicopter adapter, settled for half a second.
struct Hud {
    Hud() {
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
    ~Hud() { game::PauseController::setPause(false); }

    engine::World world;
};

void BitmapTextRewrite(benchmark::State& state) {
    Hud h;
    game::PauseController::EnablePause();
    h.world.Frame(1.0f / 30);
    auto* title = h.world.FindObjectOfType<game::UIBitmapFont>();
    const std::string texts[2] = {"MISSION 7\nHELIPAD 3", "FLIGHT 12\nHOSPITAL"};
    int i = 0;
    for (auto _ : state) {
        title->SetText(texts[i ^= 1]);
        h.world.Frame(0.0f); // the rows laid out and drawn, the old rows freed
    }
}
BENCHMARK(BitmapTextRewrite)->Unit(benchmark::kMicrosecond);

void HudFrame(benchmark::State& state) {
    Hud h;
    if (auto* tip = h.world.FindObjectOfType<game::MissionTip>()) {
        tip->showTip();
    }
    if (state.range(0) != 0) {
        game::PauseController::EnablePause();
    }
    for (auto _ : state) {
        h.world.Frame(1.0f / 30);
    }
}
BENCHMARK(HudFrame)->Arg(0)->Arg(1)->ArgName("paused")->Unit(benchmark::kMicrosecond);

} // namespace
