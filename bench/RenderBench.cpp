// The renderer on a city-sized scene at 1280 x 720: 3,000 static boxes merged by the static batcher, 300
// moving boxes (traffic, instanced), and 50 HUD quads (icons and a label). Drawing goes through the offscreen
// GL path, so on our machines it measures Mesa's software renderer; run with LP_NUM_THREADS=2 for a two-core
// machine. Target: 30 frames per second or better. The planning benchmark measures the CPU side alone
// (culling, sorting, batching) through the null backend.

#include "FrameBench.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraMath.h"
#include "engine/render/Font.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Offscreen.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/StaticBatch.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

using namespace engine;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
// Laid out 60 to a row in both city builders, which makes 50 rows.
constexpr int kStaticBoxes = 3000;
constexpr int kMovingBoxes = 300;
constexpr int kHudQuads = 50;

// Small deterministic generator so every run draws the same city.
struct Lcg {
    uint32_t state = 12345;
    float Next() {
        // Unsigned arithmetic wraps at 2^32, which serves as the generator's modulus.
        state = state * 1664525u + 1013904223u;
        // Keeps the upper 24 bits, as many as a float holds exactly, so the result lies in [0, 1)
        // and can't round up to 1.
        return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
    }
};

// The city as plain render data, with no World. The batches and frame items point to the meshes,
// materials and textures held here, so the scene must stay in place while its frame is in use.
struct CityScene {
    Mesh box = Mesh::Box();
    Mesh ground = Mesh::Quad(6000, 6000);
    Material concrete{"Lit", Color{0.75f, 0.72f, 0.68f, 1}};
    Material glass{"Lit", Color{0.45f, 0.55f, 0.7f, 1}};
    Material asphalt{"Lit", Color{0.3f, 0.3f, 0.32f, 1}};
    Material cars{"Lit", Color{0.8f, 0.2f, 0.15f, 1}};
    Material hud{"Transparent"};
    std::shared_ptr<Texture> icons = std::make_shared<Texture>(64, 64, Color{1, 1, 1, 0.8f});
    std::vector<StaticBatcher::Batch> city;
    std::vector<Vec3> carStart;
    std::shared_ptr<Font> font = Font::Default();
    RenderFrame frame;

    CityScene() {
        // A 60 x 50 grid of blocks 30 m apart, each 10 to 22 m wide and 8 to 80 m tall.
        Lcg rng;
        StaticBatcher batcher(250);
        for (int i = 0; i < kStaticBoxes; ++i) {
            // x runs from -900 to 870 and z from -300 to 1,170. Block 61 is the second of the
            // second row, at (-870, -270).
            const float x = static_cast<float>(i % 60) * 30.0f - 900.0f;
            const float z = static_cast<float>(i / 60) * 30.0f - 300.0f;
            const float w = 10 + rng.Next() * 12;
            const float d = 10 + rng.Next() * 12;
            // The product of two random numbers favours small values: the mean height is 8 + 72 /
            // 4 = 26 m, with a few towers near 80 m.
            const float h = 8 + rng.Next() * rng.Next() * 72;
            const Matrix4 world = Matrix4::TRS({x, h * 0.5f, z}, Quat::Identity(), {w, h, d});
            // Every third block is glass and the rest concrete, so the batcher has two materials
            // to keep apart.
            batcher.Add(box, 0, (i % 3) != 0 ? &concrete : &glass, world, 0);
        }
        city = batcher.Build();
        for (int i = 0; i < kMovingBoxes; ++i) {
            // 30 cars across and 10 deep. Blocks stand at x = -900 and -870, so -885 is the middle
            // of the street between them; 0.75 is half a car's height.
            carStart.push_back({static_cast<float>(i % 30) * 60.0f - 885.0f, 0.75f,
                                static_cast<float>(i / 30) * 150.0f - 285.0f});
        }
        frame.width = kWidth;
        frame.height = kHeight;
    }

    // Fills the frame as the scene layer would at time t (seconds).
    void Fill(float t) {
        // Everything below is appended, so without this the previous frame's cameras, items and
        // quads would be drawn again.
        frame.Clear();
        CameraView cam;
        const Rect px = ViewportPixelRect(cam.viewport, kWidth, kHeight);
        const CameraProjection p =
            CameraProjection::Make({0, 120, -420}, Quat::Euler(18, 0, 0), false, 60, 5, 0.3f, 2100, px);
        cam.view = p.view;
        cam.projection = p.projection;
        cam.fog = {true, 1000, 2000, Color{0.7f, 0.75f, 0.8f, 1}};
        // The background has the fog's colour, so the ground, which reaches 3,000 m out, fades
        // into it at the fog's end, 2,000 m, and shows no edge.
        cam.backgroundColor = cam.fog.color;
        cam.sun = {true, Vec3(0.3f, -1, 0.5f).Normalized(), Color::White(), 0.9f};
        cam.ambient = Color{0.35f, 0.35f, 0.4f, 1};
        frame.cameras.push_back(cam);

        // The quarter turn about x lays the upright quad flat.
        frame.items.push_back(
            {&ground, 0, &asphalt, Matrix4::TRS({0, 0, 0}, Quat::Euler(90, 0, 0), Vec3::One()), 0});
        for (const auto& b : city) {
            // The batch's vertices already hold world positions, so the matrix must be the
            // identity or the blocks would be moved twice.
            frame.items.push_back({b.mesh.get(), 0, b.material, Matrix4::Identity(), b.layer});
        }
        for (size_t i = 0; i < carStart.size(); ++i) {
            // Runs from -30 to 30 m about the car's start and repeats every 5 s. Car 10 at t = 0
            // has 70 m, which wraps to 10 and gives -20. The 7 m per car keeps the cars out of
            // step.
            const float along = std::fmod(t * 12.0f + static_cast<float>(i) * 7.0f, 60.0f) - 30.0f;
            const Vec3 pos = carStart[i] + Vec3(0, 0, along);
            // All cars share one mesh and one material, which is what lets them be drawn as
            // instances.
            frame.items.push_back({&box, 0, &cars, Matrix4::TRS(pos, Quat::Identity(), {2, 1.5f, 4.5f}), 0});
        }

        // HUD: icons along the edges and a label, 50 quads in all.
        const std::string label = "ALT 120 m";
        int quads = 0;
        // 42 icons, 21 along the top and 21 along the bottom. The last in a row ends at x = 1,258,
        // inside the 1,280 pixel screen.
        for (; quads < kHudQuads - 8; ++quads) {
            const float x = static_cast<float>(quads % 21) * 60.0f + 10;
            const float y = quads < 21 ? 10.0f : 650.0f;
            frame.ui.push_back(UiQuad::FromRect({x, y, 48, 48}, Color::White(), icons.get()));
        }
        // With no default font the label is left out and the frame has only the icons.
        if (font) {
            font->AppendUiText(label, 28, {560, 360}, Color::White(), frame.ui);
        }
    }
};

// Times filling and drawing CityScene's frame directly on the offscreen renderer, without a World.
// If there is no GL the benchmark is skipped with the reason.
void BM_RenderCityOffscreen(benchmark::State& state) {
    std::string error;
    auto renderer = OffscreenRenderer::Create(kWidth, kHeight, error);
    if (!renderer) {
        state.SkipWithError(("no offscreen GL: " + error).c_str());
        return;
    }
    CityScene scene;
    float t = 0;
    scene.Fill(t);
    // One frame is drawn before timing starts, so that first-use work does not count.
    renderer->Render(scene.frame);
    renderer->Finish();
    for (auto _ : state) {
        t += 1.0f / 30.0f;
        scene.Fill(t);
        renderer->Render(scene.frame);
        // GL may queue commands and return early. Waiting here puts the drawing itself inside the
        // measured iteration.
        renderer->Finish();
    }
    // The counts describe the last frame drawn, not an average.
    state.counters["draw_calls"] = renderer->stats().drawCalls;
    state.counters["triangles"] = renderer->stats().triangles;
    state.counters["instances"] = renderer->stats().instances;
    // A rate counter divides the iterations by the elapsed time. UseRealTime below makes that wall
    // time, which also covers work done on the renderer's own threads.
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.SetLabel(renderer->backend().rendererName());
}
BENCHMARK(BM_RenderCityOffscreen)->Unit(benchmark::kMillisecond)->UseRealTime();

// Takes the same frames as the drawn benchmark. Fill is inside the loop, so the figure is for
// building the frame's lists as well as planning them.
void BM_PlanCity(benchmark::State& state) {
    CityScene scene;
    NullBackend backend;
    float t = 0;
    for (auto _ : state) {
        t += 1.0f / 30.0f;
        scene.Fill(t);
        backend.Render(scene.frame);
    }
    state.counters["draw_calls"] = backend.stats().drawCalls;
}
BENCHMARK(BM_PlanCity)->Unit(benchmark::kMicrosecond);

// Drives a box along its street at 12 m/s, wrapping every 60 m.
class RenderBenchCar : public Behaviour {
    ROTOR_COMPONENT(RenderBenchCar, Behaviour)
public:
    Vec3 start;      // start of the street, metres
    float along = 0; // distance driven, metres
    void Update() {
        // Wrapping at each update keeps the distance in [0, 60), even from a larger start value.
        // Car 10 begins at 70 m; after 1/30 s it has 70.4, stored as 10.4.
        along = std::fmod(along + 12.0f * Time::deltaTime(), 60.0f);
        // Taking off half the street's length centres the drive on start, from -30 to 30 m.
        transform().SetPosition(start + Vec3(0, 0, along - 30));
    }
};
ROTOR_REFLECT(RenderBenchCar) {
    ROTOR_FIELD(start, "start of the street, metres");
    ROTOR_FIELD(along, "distance driven, metres");
}

// Adds the HUD's 50 quads to the UI pass every frame, as the UI layer would.
class RenderBenchHud : public Behaviour {
    ROTOR_COMPONENT(RenderBenchHud, Behaviour)
public:
    std::shared_ptr<Texture> icons = std::make_shared<Texture>(64, 64, Color{1, 1, 1, 0.8f});
    void Update() {
        auto& ui = world().GetSystem<RenderSystem>().ui();
        // Two rows of 25. The last quad in a row ends at x = 1,250 and the lower row at y = 700,
        // so all of them are on the screen.
        for (int i = 0; i < kHudQuads; ++i) {
            const float x = static_cast<float>(i % 25) * 50.0f + 10;
            const float y = i < 25 ? 10.0f : 660.0f;
            ui.push_back(UiQuad::FromRect({x, y, 40, 40}, Color::White(), icons.get()));
        }
    }
};
ROTOR_REFLECT(RenderBenchHud) {}

// The city as scene objects: static blocks, moving cars, a sun, a fogged main camera and the HUD.
struct SceneCity {
    World world;
    std::shared_ptr<Mesh> box = std::make_shared<Mesh>(Mesh::Box());
    std::shared_ptr<Material> concrete = std::make_shared<Material>("Lit", Color{0.75f, 0.72f, 0.68f, 1});
    std::shared_ptr<Material> glass = std::make_shared<Material>("Lit", Color{0.45f, 0.55f, 0.7f, 1});
    std::shared_ptr<Material> cars = std::make_shared<Material>("Lit", Color{0.8f, 0.2f, 0.15f, 1});

    explicit SceneCity(std::unique_ptr<RenderBackend> backend) {
        // Screen and RenderSettings are shared by the whole process, so they are set here for each
        // run; the destructor resets the render settings.
        Screen::SetSize(kWidth, kHeight);
        RenderSettings::fog = true;
        RenderSettings::fogStartDistance = 1000;
        RenderSettings::fogEndDistance = 2000;
        // The pointer is empty when nothing is to be drawn, which selects the null backend. It is
        // set before the first frame below.
        world.GetSystem<RenderSystem>().SetBackend(std::move(backend));
        Lcg rng;
        for (int i = 0; i < kStaticBoxes; ++i) {
            // The same seed and the same order of draws as in CityScene give blocks of the same
            // sizes. Reordering these lines would make the two cities differ.
            const float w = 10 + rng.Next() * 12;
            const float d = 10 + rng.Next() * 12;
            const float h = 8 + rng.Next() * rng.Next() * 72;
            Object* o = world.CreateObject("block");
            o->transform().SetPosition({static_cast<float>(i % 60) * 30.0f - 900.0f, h * 0.5f,
                                        static_cast<float>(i / 60) * 30.0f - 300.0f});
            o->transform().SetLocalScale({w, h, d});
            o->AddComponent<MeshFilter>()->sharedMesh = box;
            auto* r = o->AddComponent<MeshRenderer>();
            r->SetSharedMaterial((i % 3) != 0 ? concrete : glass);
            // Marks the block for static batching; the number of batches formed is reported as
            // static_batches.
            r->batchStatic = true;
        }
        for (int i = 0; i < kMovingBoxes; ++i) {
            Object* o = world.CreateObject("car");
            o->transform().SetLocalScale({2, 1.5f, 4.5f});
            o->AddComponent<MeshFilter>()->sharedMesh = box;
            o->AddComponent<MeshRenderer>()->SetSharedMaterial(cars);
            auto* car = o->AddComponent<RenderBenchCar>();
            // The car's transform gets no position here, since RenderBenchCar sets it from start
            // and along at each update.
            car->start = {static_cast<float>(i % 30) * 60.0f - 885.0f, 0.75f,
                          static_cast<float>(i / 30) * 150.0f - 285.0f};
            car->along = static_cast<float>(i) * 7.0f;
        }
        Object* sun = world.CreateObject("sun");
        sun->AddComponent<Light>()->intensity = 0.9f;
        sun->transform().SetRotation(Quat::Euler(50, 30, 0));
        Object* cam = world.CreateObject("camera");
        cam->SetTag("MainCamera");
        cam->transform().SetPosition({0, 120, -420});
        cam->transform().SetRotation(Quat::Euler(18, 0, 0));
        auto* c = cam->AddComponent<Camera>();
        c->farClipPlane = 2100;
        c->clearFlags = ClearFlags::SolidColor;
        // As in CityScene, distant blocks fade into a background of the fog's colour.
        c->backgroundColor = RenderSettings::fogColor;
        cam->AddComponent<RenderBenchHud>();
        // Runs one frame before timing, so the cars are in place and first-frame work stays out of
        // the measurement.
        world.Frame(1.0f / 30);
    }
    // Keeps this scene's fog from carrying over into later benchmarks in the same process.
    ~SceneCity() { RenderSettings::Reset(); }
};

// Times whole world frames, with argument 0 on the null backend and 1 drawn offscreen. The
// difference between the two is roughly the cost of drawing.
void BM_SceneCityFrame(benchmark::State& state) {
    const bool draw = state.range(0) != 0;
    benchsupport::FrameBackend frames = benchsupport::MakeFrameBackend(state, draw, kWidth, kHeight);
    if (!frames.ok) {
        return;
    }
    // The world takes over the backend here. frames.gl still points to the same renderer and may
    // be used as long as city lives.
    SceneCity city(std::move(frames.backend));
    benchsupport::TimeFrames(state, city.world, frames.gl);
    const RenderStats& stats = city.world.GetSystem<RenderSystem>().backend().stats();
    state.counters["draw_calls"] = stats.drawCalls;
    state.counters["static_batches"] =
        static_cast<double>(city.world.GetSystem<RenderSystem>().staticBatches().size());
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.SetLabel(draw ? "world frame, offscreen GL" : "world frame, null backend");
}
BENCHMARK(BM_SceneCityFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
