// End to end through the headless runner, as `rotorcity --headless --script
// tests/scripts/fly_climb_land.jsonl` runs it: boot to the menu, Fly Now, collective 0.6 after the engine
// boot, then 0.4 until the helicopter is back on the ground.

#include "engine/runner/HeadlessRunner.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

namespace {

struct Dump {
    double at = 0;
    nlohmann::json value;
};

// The fields of the first component of a type in an object dump.
const nlohmann::json& Fields(const nlohmann::json& object, const std::string& type) {
    for (const nlohmann::json& c : object["components"]) {
        if (c["type"] == type) {
            return c["fields"];
        }
    }
    static const nlohmann::json none;
    ADD_FAILURE() << "no " << type << " in the dump of " << object["name"];
    return none;
}

float Height(const Dump& d) {
    return d.value["position"][1].get<float>();
}

TEST(HeadlessFlight, ClimbsOnCollectiveAndComesBackDownToLand) {
    std::filesystem::path dataDir = std::filesystem::temp_directory_path() / "rotorcity-headless-flight";
    std::filesystem::remove_all(dataDir);
    std::string script = std::string(ROTOR_TEST_DATA_DIR) + "/../scripts/fly_climb_land.jsonl";
    std::string data = dataDir.string();
    const char* argv[] = {"rotorcity",  "--headless", "--script", script.c_str(),
                          "--data-dir", data.c_str(), "--assets", ROTOR_ASSETS_DIR};
    engine::RunnerOptions options;
    std::string error;
    ASSERT_TRUE(engine::ParseRunnerArgs(8, argv, options, error)) << error;
    std::ostringstream out;
    EXPECT_EQ(engine::HeadlessRunner(options).Run(out), 0);

    std::vector<Dump> dumps;
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) {
        nlohmann::json j = nlohmann::json::parse(line);
        if (j.contains("dump")) {
            dumps.push_back({j["at"].get<double>(), j["value"]});
        }
    }
    ASSERT_EQ(dumps.size(), 5u) << out.str();
    EXPECT_EQ(dumps[0].value["fields"]["gameStatus"], "main_menu");
    EXPECT_EQ(dumps[1].value["fields"]["gameStatus"], "game_play");

    const Dump& booted = dumps[2];
    const Dump& climbed = dumps[3];
    const Dump& landed = dumps[4];
    EXPECT_EQ(booted.value["tag"], "Helicopter");
    EXPECT_TRUE(Fields(booted.value, "ChopperController")["engineRunning"].get<bool>());
    EXPECT_GT(Height(climbed), Height(booted) + 5) << "it climbs on collective 0.6";
    EXPECT_GT(Fields(climbed.value, "ChopperController")["altitudeSpeed"].get<float>(), 1);
    EXPECT_NEAR(Height(landed), Height(booted), 0.1f) << "and sets down on the pad again";
    EXPECT_LT(Fields(landed.value, "ChopperController")["altitudeSpeed"].get<float>(), 0.05f);
    EXPECT_NEAR(Fields(landed.value, "ChopperController")["motorInput"].get<float>(), 0.4f, 0.011f);
    EXPECT_TRUE(Fields(landed.value, "ChopperController")["isLanded"].get<bool>())
        << "the dump shows it landed";
    EXPECT_FALSE(Fields(climbed.value, "ChopperController")["isLanded"].get<bool>());
    std::filesystem::remove_all(dataDir);
}

} // namespace
