#pragma once
// Shared by the benchmarks that time whole world frames, drawn offscreen with OpenGL or on the null backend.

#include "engine/core/World.h"
#include "engine/render/Offscreen.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>

namespace benchsupport {

struct FrameBackend {
    std::unique_ptr<engine::RenderBackend>
        backend;                             // handed to the world's render system; empty for the null one
    engine::OffscreenRenderer* gl = nullptr; // the offscreen renderer when drawing, to wait for it
    bool ok = true;                          // false when drawing was asked for and no GL could be had
};

// An offscreen GL backend of the given size (pixels) when draw is set, otherwise none (the null backend).
// With no GL the benchmark is marked skipped with the reason.
inline FrameBackend MakeFrameBackend(benchmark::State& state, bool draw, int width, int height) {
    FrameBackend out;
    if (!draw) {
        return out;
    }
    std::string error;
    auto offscreen = engine::OffscreenRenderer::Create(width, height, error);
    if (!offscreen) {
        state.SkipWithError(("no offscreen GL: " + error).c_str());
        out.ok = false;
        return out;
    }
    out.gl = offscreen.get();
    out.backend = std::move(offscreen);
    return out;
}

// Times one 1/30 s frame per iteration, waiting for the GPU (or software renderer) to finish each one.
inline void TimeFrames(benchmark::State& state, engine::World& world, engine::OffscreenRenderer* gl) {
    for (auto _ : state) {
        world.Frame(1.0f / 30);
        if (gl != nullptr) {
            gl->Finish();
        }
    }
}

} // namespace benchsupport
