// End to end through the headless runner, as `rotorcity --headless --script
// tests/scripts/crash_into_pad.jsonl` runs it: Fly Now, a change of view, a hop up and then a dive into the
// start pad at 35 m/s. The helicopter is destroyed on the impact, the crash is shown from the orbit view,
// and 4.5 s later the menu is back with no mission stored as completed.

#include "engine/runner/HeadlessRunner.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

namespace {

// The fields of the first component of a type in an object dump; null when there is none.
const nlohmann::json* Component(const nlohmann::json& object, const std::string& type) {
    for (const nlohmann::json& c : object["components"]) {
        if (c["type"] == type) {
            return &c["fields"];
        }
    }
    return nullptr;
}

TEST(CrashFlight, DivingIntoThePadDestroysTheHelicopterAndEndsTheFlightUncompleted) {
    std::filesystem::path dataDir = std::filesystem::temp_directory_path() / "rotorcity-crash-flight";
    std::filesystem::remove_all(dataDir);
    std::string script = std::string(ROTOR_TEST_DATA_DIR) + "/../scripts/crash_into_pad.jsonl";
    std::string data = dataDir.string();
    const char* argv[] = {"rotorcity",  "--headless", "--script", script.c_str(),
                          "--data-dir", data.c_str(), "--assets", ROTOR_ASSETS_DIR};
    engine::RunnerOptions options;
    std::string error;
    ASSERT_TRUE(engine::ParseRunnerArgs(8, argv, options, error)) << error;
    std::ostringstream out;
    EXPECT_EQ(engine::HeadlessRunner(options).Run(out), 0);

    std::vector<nlohmann::json> dumps;
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) {
        nlohmann::json j = nlohmann::json::parse(line);
        if (j.contains("dump")) {
            dumps.push_back(j["value"]);
        }
    }
    ASSERT_EQ(dumps.size(), 10u) << out.str();
    EXPECT_EQ(dumps[0]["fields"]["CurrentCameraIndex"], 1) << "the player changed the view";
    const nlohmann::json* running = Component(dumps[1], "ChopperController");
    ASSERT_TRUE(running);
    EXPECT_TRUE((*running)["engineRunning"].get<bool>());
    EXPECT_FALSE((*Component(dumps[2], "ChopperHealth"))["chopperDestroied"].get<bool>())
        << "still in the air";

    const nlohmann::json& crashed = dumps[3];
    const nlohmann::json& health = *Component(crashed, "ChopperHealth");
    EXPECT_TRUE(health["chopperDestroied"].get<bool>());
    EXPECT_GT(health["relativeMagnitude"].get<float>(), 20);
    EXPECT_FALSE((*Component(crashed, "ChopperController"))["engineRunning"].get<bool>());
    EXPECT_FALSE((*Component(crashed, "ChopperController"))["enabled"].get<bool>());
    EXPECT_FALSE((*Component(crashed, "ExhaustGasses"))["enabled"].get<bool>());
    EXPECT_EQ(Component(crashed, "Rigidbody"), nullptr) << "the body is gone";
    for (const nlohmann::json& child : crashed["children"]) {
        EXPECT_NE(child, "model");
        EXPECT_NE(child, "EngineIdle") << "the engine is silent";
    }
    EXPECT_EQ(dumps[4]["fields"]["CurrentCameraIndex"], 0) << "the crash is seen from the orbit view";
    EXPECT_EQ(dumps[5]["children"].size(), 5u) << "the wreck's parts";
    EXPECT_TRUE(dumps[6]["activeInHierarchy"].get<bool>()) << "the explosion";

    EXPECT_EQ(dumps[7]["fields"]["gameStatus"], "game_play") << "the wreck is shown for 4.5 s";
    EXPECT_EQ(dumps[8]["fields"]["gameStatus"], "main_menu");
    for (const auto& [key, value] : dumps[9].items()) {
        EXPECT_EQ(key.rfind("Bell47_", 0), std::string::npos) << key << ": nothing stored as completed";
    }
    std::filesystem::remove_all(dataDir);
}

} // namespace
