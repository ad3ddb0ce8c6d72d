// Mission costs: reading one aircraft's series of eleven mission files (already in the resource cache, as
// they are after the first menu), and rebuilding the menu's mission list, which happens on every aircraft
// pick and every return to the menu.

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/Resources.h"
#include "engine/ui/UiGrid.h"
#include "game/flow/GameController.h"
#include "game/missions/MissionCreator.h"

#include <benchmark/benchmark.h>

namespace {

// Nine pads named by place and the MissionCreator that lists them.
game::MissionCreator& Missions(engine::World& world) {
    engine::Object* object = world.CreateObject("MissionCreator");
    object->SetActive(false);
    auto* missions = object->AddComponent<game::MissionCreator>();
    for (int i = 1; i <= 9; ++i) {
        engine::Object* pad = world.CreateObject("Helipad0" + std::to_string(i));
        pad->transform().SetPosition({100.0f * static_cast<float>(i), 0, -50.0f * static_cast<float>(i)});
        missions->helipoints.emplace_back(pad);
        missions->helpadsNames.push_back("Pad " + std::to_string(i));
    }
    missions->holofoteFinal = world.CreateTemplate("Spotlight");
    object->SetActive(true);
    return *missions;
}

void BM_LoadMissionSeries(benchmark::State& state) {
    engine::Application::SetAssetsPath(ROTOR_ASSETS_DIR);
    engine::World world;
    game::MissionCreator& missions = Missions(world);
    for (auto _ : state) {
        int count = 0;
        while (game::MissionCreator::loadMission("Bell47", count, missions)) {
            ++count;
        }
        benchmark::DoNotOptimize(count);
    }
}
BENCHMARK(BM_LoadMissionSeries);

void BM_FillMissionPanel(benchmark::State& state) {
    engine::Application::SetAssetsPath(ROTOR_ASSETS_DIR);
    engine::World world;
    game::MissionCreator& missions = Missions(world);
    engine::Object* grid = world.CreateObject("MissionsGrid");
    auto* layout = grid->AddComponent<engine::UiGrid>();
    engine::Object* object = world.CreateObject("GameController");
    object->SetActive(false);
    auto* controller = object->AddComponent<game::GameController>();
    controller->missionCreator = &missions;
    controller->missionsGrid = layout;
    controller->prefabListOfMissionsButton = engine::Resources::LoadTemplate("UI/MissionButton");
    engine::Log::SetEchoToStderr(false);
    object->SetActive(true);
    engine::Log::SetEchoToStderr(true);
    bool apache = false;
    for (auto _ : state) {
        object->SendMessage("FillMissionPanel", std::string(apache ? "Apache" : "Bell47"));
        apache = !apache;
    }
    state.counters["rows"] = static_cast<double>(grid->transform().childCount());
}
BENCHMARK(BM_FillMissionPanel);

} // namespace
