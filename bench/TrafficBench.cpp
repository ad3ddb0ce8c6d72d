// The generated city's traffic: every vehicle on the street loops and every boat on the water loops, as the
// main scene fills them. BM_CityTraffic times what the traffic itself costs in one 1/30 s frame on one core:
// two physics steps of every follower (the most a frame at 30 fps takes), one frame of every point-path
// controller, and the distance checks that fall in that frame (the vehicles take turns over 16 frames).
// BM_CityTrafficWorldFrame times whole world frames (physics included, null renderer) with and without the
// traffic for comparison. Target: BM_CityTraffic under 0.3 ms.

#include "engine/core/Application.h"
#include "engine/core/World.h"
#include "engine/data/Resources.h"
#include "game/world/CarHideWhenFar.h"
#include "game/world/CityGenerator.h"
#include "game/world/CityTraffic.h"
#include "game/world/NPCPathFollow.h"
#include "game/world/PathMoveController.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {

using namespace engine;

constexpr float kStep = 0.02f;
constexpr int kCheckTurns = 16;

struct TrafficCity {
    World world;
    game::CityTraffic* traffic = nullptr;

    explicit TrafficCity(bool withTraffic) {
        Application::SetAssetsPath(ROTOR_ASSETS_DIR);
        auto* city = world.CreateObject("CityGenerator")->AddComponent<game::CityGenerator>();
        if (withTraffic) {
            traffic = world.CreateObject("CityTraffic")->AddComponent<game::CityTraffic>();
            traffic->generator = city;
            for (const char* v :
                 {"World/Car", "World/Taxi", "World/Van", "World/Car", "World/Bus", "World/Truck"}) {
                traffic->vehicles.emplace_back(Resources::LoadTemplate(v));
            }
            traffic->boat = Resources::LoadTemplate("World/Boat");
        }
        // The traffic starts, resolves its starts and gets going; the helicopter appears so that the
        // distance checks run.
        for (int i = 0; i < 10; ++i) {
            world.Frame(1.0f / 30);
        }
        world.CreateObject("Helicopter")->SetTag("Helicopter");
    }
};

void BM_CityTraffic(benchmark::State& state) {
    TrafficCity c(true);
    std::vector<game::NPCPathFollow*> followers = c.world.FindObjectsOfType<game::NPCPathFollow>();
    std::vector<game::PathMoveController*> movers = c.world.FindObjectsOfType<game::PathMoveController>();
    std::vector<game::CarHideWhenFar*> culling = c.world.FindObjectsOfType<game::CarHideWhenFar>();
    for (game::CarHideWhenFar* h : culling) {
        h->findHeli();
    }
    size_t boats = 0;
    for (game::PathMoveController* m : movers) {
        boats += m->toMove.size();
    }
    int turn = 0;
    for (auto _ : state) {
        c.world.time().deltaTime = kStep;
        for (int step = 0; step < 2; ++step) {
            for (game::NPCPathFollow* f : followers) {
                f->FixedUpdate();
            }
        }
        c.world.time().deltaTime = 1.0f / 30;
        for (game::PathMoveController* m : movers) {
            m->Update();
        }
        for (size_t i = static_cast<size_t>(turn); i < culling.size(); i += kCheckTurns) {
            culling[i]->calculateDistance();
        }
        turn = (turn + 1) % kCheckTurns;
    }
    state.counters["vehicles"] = static_cast<double>(followers.size());
    state.counters["boats"] = static_cast<double>(boats);
}
BENCHMARK(BM_CityTraffic)->Unit(benchmark::kMicrosecond);

void BM_CityTrafficWorldFrame(benchmark::State& state) {
    TrafficCity c(state.range(0) != 0);
    for (auto _ : state) {
        c.world.Frame(1.0f / 30);
    }
    state.SetLabel(state.range(0) != 0 ? "with traffic" : "without traffic");
}
BENCHMARK(BM_CityTrafficWorldFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
