// Every shipped mission of every aircraft, flown by the autopilot through the headless runner as `rotorcity
// --headless --autopilot` flies it: the aircraft and the mission are chosen through a prepared settings file,
// and the run must end with the mission's completion key stored, the hangar back (the run quits only from
// there) and the next mission selected. The missions are read from the content folder, one test each, so that
// CTest flies them in parallel processes; a frame of 0.2 s keeps each run short (physics still steps at
// 0.02 s).

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/runner/HeadlessRunner.h"
#include "game/common/MissionKeys.h"
#include "game/flow/GameController.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct ShippedMission {
    std::string aircraft; // identifier, the name of its mission folder
    int index = 0;        // place in the series, from 0
    int count = 0;        // missions in the aircraft's series
};

// How test listings show a mission: "Bell47 mission 3".
void PrintTo(const ShippedMission& m, std::ostream* out) {
    *out << m.aircraft << " mission " << m.index;
}

// The missions in the content folder: Mission/<aircraft>/Mission_NN.txt, each series from 00 without gaps.
std::vector<ShippedMission> ShippedMissions() {
    std::vector<ShippedMission> missions;
    const fs::path root = fs::path(ROTOR_ASSETS_DIR) / "Resources" / "Mission";
    std::vector<std::string> aircraft;
    for (const fs::directory_entry& entry : fs::directory_iterator(root)) {
        if (entry.is_directory()) {
            aircraft.push_back(entry.path().filename().string());
        }
    }
    std::sort(aircraft.begin(), aircraft.end());
    for (const std::string& id : aircraft) {
        int count = 0;
        auto file = [&](int n) {
            return root / id / ((n < 10 ? "Mission_0" : "Mission_") + std::to_string(n) + ".txt");
        };
        while (fs::exists(file(count))) {
            ++count;
        }
        for (int i = 0; i < count; ++i) {
            missions.push_back({id, i, count});
        }
    }
    return missions;
}

class AutopilotMissions : public testing::TestWithParam<ShippedMission> {};

TEST_P(AutopilotMissions, TheAutopilotCompletesTheMissionAndTheHangarSelectsTheNextOne) {
    const ShippedMission& m = GetParam();
    // A folder of this process's own: other checkouts on the machine may fly the same mission at once.
    const fs::path data =
        fs::temp_directory_path() / ("rotorcity-autopilot-" + m.aircraft + "-" + std::to_string(m.index) +
                                     "-" + std::to_string(getpid()));
    fs::remove_all(data);
    fs::create_directories(data);
    {
        std::ofstream settings(data / "settings.json");
        settings << nlohmann::json{{"version", 1},
                                   {"values",
                                    {{game::MissionKeys::LAST_SELECTED_AIRCRAFT, m.aircraft},
                                     {game::MissionKeys::MISSION_INDEX, m.index}}}}
                        .dump();
    }
    engine::RunnerOptions options;
    options.headless = true;
    options.frameTime = 0.2f;
    options.dataDir = data.string();
    options.assetsDir = ROTOR_ASSETS_DIR;
    // A flight that never lands must still end the test.
    options.maxTime = 1500;
    options.prepareWorld = [](engine::World&) { game::GameController::autopilotFlights() = true; };
    engine::LogCapture log;
    std::ostringstream out;
    const int exitCode = engine::HeadlessRunner(options).Run(out);

    EXPECT_EQ(exitCode, 0);
    EXPECT_TRUE(engine::Application::quitRequested())
        << "the run quits once the hangar is back; it ran out of time instead";
    nlohmann::json stored;
    std::ifstream(data / "settings.json") >> stored;
    const nlohmann::json& values = stored["values"];
    const std::string key = game::MissionKeys::CompletionKey(m.aircraft, m.index);
    EXPECT_EQ(values.value(key, 0), 1) << key << " is not stored\n" << log.All();
    EXPECT_EQ(values.value(game::MissionKeys::MISSION_INDEX, -1), std::min(m.index + 1, m.count - 1))
        << "the next mission is selected";
    EXPECT_EQ(values.value(game::MissionKeys::LAST_SELECTED_AIRCRAFT, ""), m.aircraft);

    // The flight's figures, for the record of the run.
    std::smatch figures;
    const std::string& all = log.All();
    if (std::regex_search(all, figures, std::regex("after ([0-9.]+) s; closest approach ([0-9]+) m"))) {
        RecordProperty("flight_time_s", figures[1].str());
        RecordProperty("closest_approach_m", figures[2].str());
    }
    fs::remove_all(data);
}

INSTANTIATE_TEST_SUITE_P(Shipped, AutopilotMissions, testing::ValuesIn(ShippedMissions()),
                         [](const testing::TestParamInfo<ShippedMission>& info) {
                             return info.param.aircraft + "_mission_" + std::to_string(info.param.index);
                         });

} // namespace
