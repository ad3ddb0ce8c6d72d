// Mission 0 of the Bell47 end to end through the headless runner, as `rotorcity --headless --script
// tests/scripts/fly_mission_0.jsonl` runs it: boot to the menu, Fly Now, lift off on collective 0.6, then the
// script carries the helicopter just above the target pad (the hospital roof) and it settles there; the touch
// is reported to the mission runtime, and 5.1 s later the menu is back with the completion stored and mission
// 1 selected.

#include "engine/runner/HeadlessRunner.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

namespace {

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

TEST(HeadlessMission, Bell47FliesMissionZeroToTheTargetAndTheNextMissionIsSelected) {
    std::filesystem::path dataDir = std::filesystem::temp_directory_path() / "rotorcity-headless-mission";
    std::filesystem::remove_all(dataDir);
    std::string script = std::string(ROTOR_TEST_DATA_DIR) + "/../scripts/fly_mission_0.jsonl";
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
    ASSERT_EQ(dumps.size(), 9u) << out.str();
    const nlohmann::json& menu = dumps[0]["fields"];
    EXPECT_EQ(menu["gameStatus"], "main_menu");
    ASSERT_EQ(menu["arrayOfMissions"].size(), 11u);
    EXPECT_EQ(menu["arrayOfMissions"][0]["aeroportoInicial"], "Helipad01");
    EXPECT_EQ(menu["arrayOfMissions"][0]["aeroportoFinal"], "Helipad03");

    const nlohmann::json& runtime = dumps[1]["fields"];
    EXPECT_EQ(runtime["nomeHelicoptero"], "Bell47");
    EXPECT_EQ(runtime["padInicial"], 0);
    EXPECT_EQ(runtime["padFinal"], 2);
    EXPECT_EQ(runtime["holofoteFinalInstanciado"], "holofoteFinal(Clone)");

    const float padHeight = dumps[2]["position"][1].get<float>();
    EXPECT_GT(dumps[3]["position"][1].get<float>(), padHeight + 5) << "it lifts off";
    const nlohmann::json& landed = dumps[4];
    EXPECT_NEAR(landed["position"][0].get<float>(), 187.5f, 0.5f);
    EXPECT_NEAR(landed["position"][1].get<float>(), 45, 0.1f) << "settled on the target pad";
    EXPECT_NEAR(landed["position"][2].get<float>(), -687.5f, 0.5f);
    EXPECT_TRUE(Fields(landed, "ChopperController")["isLanded"].get<bool>());

    EXPECT_EQ(dumps[5]["fields"]["gameStatus"], "game_play") << "still flying 4.9 s after the touch";
    const nlohmann::json& settings = dumps[6];
    EXPECT_EQ(settings["Bell47_1"], 1);
    EXPECT_EQ(settings["MISSION_INDEX"], 1);
    EXPECT_EQ(dumps[7]["fields"]["gameStatus"], "main_menu");
    EXPECT_TRUE(Fields(dumps[8], "UiSprite")["enabled"].get<bool>()) << "mission 1 is selected";
    std::filesystem::remove_all(dataDir);
}

} // namespace
