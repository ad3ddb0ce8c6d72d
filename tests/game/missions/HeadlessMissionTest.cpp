// Mission 0 of the Bell47 end to end through the headless runner, as `rotorcity --headless --script
// tests/scripts/fly_mission_0.jsonl` runs it: boot to the menu, Fly Now, lift off on collective 0.6, then the
// script carries the helicopter just above the target pad (the hospital roof) and it settles there; the touch
// is reported to the mission runtime, and 5.1 s later the menu is back with the completion stored and mission
// 1 selected.

#include "game/support/ScriptRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <vector>

namespace {

TEST(HeadlessMission, Bell47FliesMissionZeroToTheTargetAndTheNextMissionIsSelected) {
    const gametest::ScriptRun run = gametest::RunScript("fly_mission_0.jsonl");
    EXPECT_EQ(run.exitCode, 0);
    const std::vector<nlohmann::json>& dumps = run.dumps;
    ASSERT_EQ(dumps.size(), 9u) << run.output;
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
    EXPECT_TRUE(gametest::Fields(landed, "ChopperController")["isLanded"].get<bool>());

    EXPECT_EQ(dumps[5]["fields"]["gameStatus"], "game_play") << "still flying 4.9 s after the touch";
    const nlohmann::json& settings = dumps[6];
    EXPECT_EQ(settings["Bell47_1"], 1);
    EXPECT_EQ(settings["MISSION_INDEX"], 1);
    EXPECT_EQ(dumps[7]["fields"]["gameStatus"], "main_menu");
    EXPECT_TRUE(gametest::Fields(dumps[8], "UiSprite")["enabled"].get<bool>()) << "mission 1 is selected";
}

} // namespace
