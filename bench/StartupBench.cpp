// Start-up: from the first scene of the build list to the interactive hangar (the main scene's GameController
// has started and the hangar is drawn), on the null backend and drawn offscreen at 1280 x 720 through OpenGL.
// Frames run at 1/30 s of frame-loop time; the wall time per iteration is what the machine spends, and the
// counters give the frames the loading screen stays up and the frame-loop seconds to the hangar (the loading
// screen's wait is frame-loop time, so it costs frames, not wall time, here).

#include "FrameBench.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/data/InputAxes.h"
#include "engine/data/SceneManager.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "game/flow/GameController.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr float kFrame = 1.0f / 30;
constexpr int kMostFrames = 300; // a start-up that takes longer than 10 s of frames has failed

void BM_StartupToHangar(benchmark::State& state) {
    const bool draw = state.range(0) != 0;
    engine::Application::SetAssetsPath(ROTOR_ASSETS_DIR);
    engine::Screen::SetSize(1280, 720);
    engine::Log::SetEchoToStderr(false);
    int loadingFrames = 0;
    int frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        engine::QualitySettings::Reset();
        benchsupport::FrameBackend backend = benchsupport::MakeFrameBackend(state, draw, 1280, 720);
        if (!backend.ok) {
            break;
        }
        auto world = std::make_unique<engine::World>();
        if (backend.backend) {
            world->GetSystem<engine::RenderSystem>().SetBackend(std::move(backend.backend));
        }
        state.ResumeTiming();
        engine::LoadInputAxes(*world);
        engine::SceneManager::LoadScene(0);
        world->Frame(0);
        loadingFrames = 0;
        frames = 0;
        // The frame after the main scene replaced the loading scene runs GameController's start and draws the
        // hangar: that frame ends the start-up.
        bool mainLoaded = false;
        while (frames < kMostFrames) {
            world->Frame(kFrame);
            ++frames;
            if (mainLoaded) {
                break;
            }
            const engine::Scene* scene = world->activeScene();
            loadingFrames += scene && scene->name() == "LoadingScene" ? 1 : 0;
            mainLoaded =
                scene && scene->name() == "Main" && game::GameController::instance().Get() != nullptr;
        }
        if (backend.gl) {
            backend.gl->Finish();
        }
        state.PauseTiming();
        if (frames >= kMostFrames) {
            state.SkipWithError("the hangar never came up");
        }
        world.reset();
        state.ResumeTiming();
    }
    engine::Log::SetEchoToStderr(true);
    state.counters["loading_screen_frames"] = loadingFrames;
    state.counters["frame_loop_s_to_hangar"] = frames * kFrame;
    state.SetLabel(draw ? "drawn offscreen at 1280 x 720" : "null backend");
}
BENCHMARK(BM_StartupToHangar)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

} // namespace
