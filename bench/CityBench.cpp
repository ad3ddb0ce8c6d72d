// The generated city: how long the start-up build takes (planning, merging the tile meshes, creating the
// collider objects; then the first physics step, which files every collider with Bullet), how many triangles,
// meshes and colliders it makes, how many MB its meshes take as uploaded (a software renderer keeps them in
// system memory for the whole flight), and what a frame over downtown costs at 1280 x 720: draw calls and
// triangles planned through the null backend, and the frame time through the offscreen GL path (Mesa's
// software renderer on our machines). Target: build under 500 ms.

#include "FrameBench.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/MeshVertex.h"
#include "engine/render/Offscreen.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "game/world/CityGenerator.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace engine;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

game::CityGenerator* MakeCity(World& world) {
    return world.CreateObject("CityGenerator")->AddComponent<game::CityGenerator>();
}

void Counters(benchmark::State& state, const game::CityGenerator& city) {
    state.counters["triangles"] = static_cast<double>(city.triangleCount());
    state.counters["meshes"] = static_cast<double>(city.meshCount());
    state.counters["colliders"] = static_cast<double>(city.colliderCount());
    std::vector<MeshRenderer*> renderers;
    city.city()->GetComponentsInChildren(renderers);
    size_t bytes = 0;
    size_t vertexBytes = 0;
    size_t vertices = 0;
    for (const MeshRenderer* r : renderers) {
        const Mesh& mesh = *r->drawnMesh();
        bytes += UploadBytes(mesh);
        vertexBytes += static_cast<size_t>(mesh.vertexCount()) * VertexStride(mesh);
        vertices += static_cast<size_t>(mesh.vertexCount());
    }
    state.counters["mesh_MB"] = static_cast<double>(bytes) / (1024 * 1024);
    state.counters["bytes_per_vertex"] = static_cast<double>(vertexBytes) / static_cast<double>(vertices);
}

void BM_CityBuild(benchmark::State& state) {
    const bool step = state.range(0) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<World>();
        state.ResumeTiming();
        game::CityGenerator* city = MakeCity(*world);
        if (step) {
            world->Frame(0.02f);
        }
        state.PauseTiming();
        Counters(state, *city);
        world.reset();
        state.ResumeTiming();
    }
    state.SetLabel(step ? "Awake and the first physics step" : "Awake");
}
BENCHMARK(BM_CityBuild)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// The view from 300 m up over the south-west edge of downtown, looking north-east and down.
struct CityView {
    World world;
    game::CityGenerator* city = nullptr;

    explicit CityView(std::unique_ptr<RenderBackend> backend) {
        Screen::SetSize(kWidth, kHeight);
        RenderSettings::fog = true;
        RenderSettings::fogStartDistance = 1500;
        RenderSettings::fogEndDistance = 3000;
        RenderSettings::fogColor = Color{0.7f, 0.78f, 0.86f, 1};
        world.GetSystem<RenderSystem>().SetBackend(std::move(backend));
        city = MakeCity(world);
        Object* sun = world.CreateObject("Sun");
        sun->AddComponent<Light>()->intensity = 1.0f;
        sun->transform().SetRotation(Quat::Euler(50, 30, 0));
        Object* eye = world.CreateObject("Camera");
        eye->SetTag("MainCamera");
        const Vec2 c = city->plan()->downtownCenter;
        eye->transform().SetPosition({c.x - 700, 300, c.y - 700});
        eye->transform().SetRotation(Quat::Euler(20, 45, 0));
        auto* cam = eye->AddComponent<Camera>();
        cam->farClipPlane = 3000;
        cam->nearClipPlane = 1;
        cam->clearFlags = ClearFlags::SolidColor;
        cam->backgroundColor = RenderSettings::fogColor;
        world.Frame(1.0f / 30);
    }
    ~CityView() { RenderSettings::Reset(); }
};

void BM_CityFrame(benchmark::State& state) {
    const bool draw = state.range(0) != 0;
    benchsupport::FrameBackend frames = benchsupport::MakeFrameBackend(state, draw, kWidth, kHeight);
    if (!frames.ok) {
        return;
    }
    CityView view(std::move(frames.backend));
    benchsupport::TimeFrames(state, view.world, frames.gl);
    const RenderStats& stats = view.world.GetSystem<RenderSystem>().backend().stats();
    state.counters["draw_calls"] = stats.drawCalls;
    state.counters["triangles_drawn"] = stats.triangles;
    Counters(state, *view.city);
    state.SetLabel(draw ? "frame over downtown, offscreen GL" : "frame over downtown, null backend");
}
BENCHMARK(BM_CityFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
