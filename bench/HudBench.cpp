// Flight HUD costs: rewriting a two-line bitmap text of the shipped Arial set (glyphs from the pool), and a
// frame of the whole HUD over a helicopter adapter with the ticker running and the pause menu open or closed.

#include "HudWorld.h"
#include "engine/core/World.h"
#include "game/flow/PauseController.h"
#include "game/missions/MissionTip.h"
#include "game/toolkit/UIBitmapFont.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {

// The HUD on a 1280 x 720 desktop screen.
struct Hud {
    Hud() { benchsupport::SettleHud(world); }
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
