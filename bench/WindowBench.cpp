// What the desktop window adds to a frame: drawing a cleared 1280 x 720 frame with 50 HUD quads into the
// window and presenting it (vsync off), and polling an empty event queue. Needs a display server (run under
// Xvfb, e.g. `xvfb-run rotor_bench --benchmark_filter=Window`); without one the benchmarks report an error.
// The scene's own drawing cost is measured through the offscreen path by the renderer's benchmarks.

#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/platform/PlatformEvents.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderFrame.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>

namespace {

using namespace engine;

void BM_WindowDrawAndPresent(benchmark::State& state) {
    WindowOptions options;
    options.title = "window benchmark";
    options.vsync = false;
    WindowFailure failure;
    std::string error;
    std::unique_ptr<Window> window = Window::Open(options, failure, error);
    std::unique_ptr<GlBackend> backend = window ? window->CreateBackend(error) : nullptr;
    if (!backend) {
        state.SkipWithError(error.c_str());
        return;
    }
    RenderFrame frame;
    frame.width = Screen::width();
    frame.height = Screen::height();
    CameraView camera;
    camera.projection = Matrix4::Perspective(60, static_cast<float>(frame.width) / frame.height, 0.3f, 1000);
    frame.cameras.push_back(camera);
    for (int i = 0; i < 50; ++i) {
        frame.ui.push_back(UiQuad::FromRect({20.0f + 24.0f * i, 20, 20, 20}, Color{1, 1, 1, 0.8f}));
    }
    for (auto _ : state) {
        backend->Render(frame);
        window->Present();
    }
    state.counters["width"] = frame.width;
    state.counters["height"] = frame.height;
    backend.reset();
}
BENCHMARK(BM_WindowDrawAndPresent)->Unit(benchmark::kMillisecond);

void BM_WindowPollEmptyQueue(benchmark::State& state) {
    World world;
    PlatformEvents events;
    for (auto _ : state) {
        benchmark::DoNotOptimize(events.Poll(world));
    }
}
BENCHMARK(BM_WindowPollEmptyQueue)->Unit(benchmark::kMicrosecond);

} // namespace
