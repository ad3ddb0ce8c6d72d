// The route `rotorcity --timedemo` flies, played through the headless runner without drawing (with a dump of
// the helicopter added at its end): Fly Now, then the helicopter carried round downtown at 300 m, every frame
// of the route timed.

#include "game/support/ScriptRun.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <unistd.h>

namespace {

TEST(TimedemoRoute, CarriesTheHelicopterRoundDowntownAt300mAndTimesEveryFrameOfIt) {
    std::ifstream route(std::string(ROTOR_ASSETS_DIR) + "/timedemo.jsonl");
    std::stringstream script;
    script << route.rdbuf();
    const std::string text = script.str();
    const size_t quit = text.rfind("{\"at\":");
    ASSERT_NE(quit, std::string::npos);
    const double end = nlohmann::json::parse(text.substr(quit))["at"].get<double>();
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("timedemo-" + std::to_string(getpid()) + ".jsonl");
    std::ofstream(path) << text.substr(0, quit) << nlohmann::json{{"at", end}, {"dump", "Helicopter"}}.dump()
                        << "\n"
                        << text.substr(quit);
    const gametest::ScriptRun run = gametest::RunScriptFile(path.string());
    std::filesystem::remove(path);

    EXPECT_EQ(run.exitCode, 0);
    const nlohmann::json& heli = run.Dump("Helicopter", end);
    ASSERT_TRUE(heli.is_object()) << run.output;
    EXPECT_EQ(heli["tag"], "Helicopter") << "Fly Now put the helicopter in the scene before the route";
    const float x = heli["position"][0].get<float>();
    const float z = heli["position"][2].get<float>();
    EXPECT_NEAR(heli["position"][1].get<float>(), 300, 1);
    EXPECT_NEAR(std::hypot(x, z), 750, 5) << "on the circle about downtown";
    EXPECT_GT(z, 740) << "1200 m along it: a quarter of the way round and a little more";
    EXPECT_NE(run.output.find("timedemo: 900 frames in "), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("timedemo: p95 frame "), std::string::npos) << run.output;
    // Without a window nor --render-scale the route is drawn at full size.
    EXPECT_NE(run.output.find("timedemo: render scale 1 (default)\n"), std::string::npos) << run.output;
}

} // namespace
