// Frames of the real game: the main scene after Fly Now, the helicopter carried around a 1.5 km circle over
// downtown at 300 m with every system running (physics with the whole city, sound, instruments, cameras,
// HUD). Simulation only through the null backend (0), and drawn at 1280 x 720 offscreen (Mesa's software
// renderer on our machines) at full size (1) and at the render scale a software renderer gets (2). A scaling
// series over city sizes shows what a physics frame costs as the number of still colliders grows. Target: a
// simulated frame at most 1 ms on one core, flat in the city's size.

#include "FrameBench.h"
#include "engine/core/Application.h"
#include "engine/core/Object.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/data/Settings.h"
#include "engine/math/MathUtil.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/runner/HeadlessRunner.h"
#include "game/flow/GameController.h"
#include "game/world/CityGenerator.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using namespace engine;

constexpr float kFrame = 1.0f / 30;
constexpr float kRouteRadius = 750; // m, around the origin (downtown)
constexpr float kRouteHeight = 300; // m
constexpr float kRouteSpeed = 40;   // m/s along the circle
constexpr float kDustReach = 20;    // m below the helicopter a dust puff looks for the ground

// The data folder of one benchmark run: nothing the player stored is read or touched.
struct ScratchData {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "rotorcity-bench-main";
    ScratchData() {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        Application::SetAssetsPath(ROTOR_ASSETS_DIR);
        Settings::SetDataDir(dir.string());
    }
    ~ScratchData() {
        Settings::SetDataDir("");
        std::filesystem::remove_all(dir);
    }
};

// Puts the helicopter at its place on the route after t seconds, flying along it.
void PlaceOnRoute(Object& heli, float t) {
    const float a = t * kRouteSpeed / kRouteRadius;
    heli.transform().SetPosition({kRouteRadius * std::cos(a), kRouteHeight, kRouteRadius * std::sin(a)});
    heli.transform().SetRotation(Quat::Euler(0, -a * kRad2Deg, 0));
    if (auto* body = heli.GetComponent<Rigidbody>()) {
        body->velocity = {-std::sin(a) * kRouteSpeed, 0, std::cos(a) * kRouteSpeed};
    }
}

struct MainSceneFlight {
    ScratchData data;
    World world;
    Object* heli = nullptr;
    float t = 0;

    explicit MainSceneFlight(std::unique_ptr<RenderBackend> backend) {
        Screen::SetSize(1280, 720);
        if (backend) {
            world.GetSystem<RenderSystem>().SetBackend(std::move(backend));
        }
        BootWorld(world);
        game::GameController* game = nullptr;
        for (int i = 0; i < 300 && !game; ++i) {
            world.Frame(kFrame);
            game = world.FindObjectOfType<game::GameController>();
        }
        for (int i = 0; i < 45; ++i) {
            world.Frame(kFrame);
        }
        if (game) {
            game->OnButtonFlyNowClicked();
        }
        for (int i = 0; i < 120 && !heli; ++i) {
            world.Frame(kFrame);
            heli = world.FindWithTag("Helicopter");
        }
    }

    void Frame() {
        t += kFrame;
        PlaceOnRoute(*heli, t);
        world.Frame(kFrame);
    }
};

// The render scale of one benchmark run, back to full size after it.
struct RenderScaleForRun {
    explicit RenderScaleForRun(float scale) { QualitySettings::SetRenderScale({scale, "benchmark"}); }
    ~RenderScaleForRun() { QualitySettings::SetRenderScale({}); }
    RenderScaleForRun(const RenderScaleForRun&) = delete;
    RenderScaleForRun& operator=(const RenderScaleForRun&) = delete;
};

void BM_MainSceneFlightFrame(benchmark::State& state) {
    const bool draw = state.range(0) != 0;
    const bool scaled = state.range(0) == 2;
    const RenderScaleForRun scale(scaled ? kSoftwareRenderScale : 1);
    benchsupport::FrameBackend frames = benchsupport::MakeFrameBackend(state, draw, 1280, 720);
    if (!frames.ok) {
        return;
    }
    MainSceneFlight flight(std::move(frames.backend));
    if (!flight.heli) {
        state.SkipWithError("no helicopter after Fly Now");
        return;
    }
    // What the frames drew, averaged over the route: one frame's figures swing with the view.
    double drawCalls = 0;
    double triangles = 0;
    double casters = 0;
    const RenderBackend& backend = flight.world.GetSystem<RenderSystem>().backend();
    for (auto _ : state) {
        flight.Frame();
        if (frames.gl) {
            frames.gl->Finish();
        }
        drawCalls += backend.stats().drawCalls;
        triangles += backend.stats().triangles;
        casters += backend.stats().shadowCasters;
    }
    state.counters["draw_calls"] = benchmark::Counter(drawCalls, benchmark::Counter::kAvgIterations);
    state.counters["triangles_drawn"] = benchmark::Counter(triangles, benchmark::Counter::kAvgIterations);
    state.counters["cameras"] = backend.stats().cameras;
    state.counters["shadow_casters"] = benchmark::Counter(casters, benchmark::Counter::kAvgIterations);
    state.SetLabel(scaled ? "flight over downtown at 300 m, offscreen GL 1280x720 drawn at half size"
                   : draw ? "flight over downtown at 300 m, offscreen GL 1280x720"
                          : "flight over downtown at 300 m, simulation only");
}
BENCHMARK(BM_MainSceneFlightFrame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// A generated city of the given edge (m) with one box flying the route over downtown: the physics frame and
// the ray cast a dust puff makes, against a growing number of still colliders. Only the colliders grow: the
// city's meshes are removed (drawing is timed by the drawn frames, and the renderers of switched-off meshes
// would still be visited) and no traffic drives, so the one box and its ray are all that moves at every
// size.
void BM_CitySizeFrame(benchmark::State& state) {
    World world;
    auto* city = world.CreateObject("CityGenerator")->AddComponent<game::CityGenerator>();
    city->citySize = static_cast<float>(state.range(0));
    city->Build();
    if (Transform* tiles = city->city()->transform().Find("Tiles")) {
        world.DestroyImmediate(&tiles->gameObject());
    }
    Object* box = world.CreateObject("Box");
    box->AddComponent<BoxCollider>()->size = {3, 2, 9};
    auto* body = box->AddComponent<Rigidbody>();
    body->useGravity = false;
    world.Frame(kFrame);
    PhysicsSystem& physics = world.GetSystem<PhysicsSystem>();
    float t = 0;
    for (auto _ : state) {
        t += kFrame;
        PlaceOnRoute(*box, t);
        world.Frame(kFrame);
        RaycastHit hit;
        benchmark::DoNotOptimize(physics.Raycast({box->transform().position(), Vec3::Down()}, kDustReach,
                                                 kAllLayers, hit, TriggerQuery::Ignore));
    }
    state.counters["colliders"] = static_cast<double>(city->colliderCount());
}
BENCHMARK(BM_CitySizeFrame)->Arg(4375)->Arg(8750)->Arg(17500)->Unit(benchmark::kMicrosecond);

} // namespace
