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
    const nlohmann::json& menu = run.Dump("GameController", 1.5)["fields"];
    EXPECT_EQ(menu["gameStatus"], "main_menu");
    ASSERT_EQ(menu["arrayOfMissions"].size(), 11u);
    EXPECT_EQ(menu["arrayOfMissions"][0]["aeroportoInicial"], "Helipad01");
    EXPECT_EQ(menu["arrayOfMissions"][0]["aeroportoFinal"], "Helipad03");

    const nlohmann::json& runtime = run.Dump("MissionCreator", 2.1)["fields"];
    EXPECT_EQ(runtime["nomeHelicoptero"], "Bell47");
    EXPECT_EQ(runtime["padInicial"], 0);
    EXPECT_EQ(runtime["padFinal"], 2);
    EXPECT_EQ(runtime["holofoteFinalInstanciado"], "holofoteFinal(Clone)");

    const float padHeight = run.Dump("Helicopter", 2.1)["position"][1].get<float>();
    EXPECT_GT(run.Dump("Helicopter", 10)["position"][1].get<float>(), padHeight + 5) << "it lifts off";
    const nlohmann::json& landed = run.Dump("Helicopter", 12);
    EXPECT_NEAR(landed["position"][0].get<float>(), 187.5f, 0.5f);
    EXPECT_NEAR(landed["position"][1].get<float>(), 45, 0.1f) << "settled on the target pad";
    EXPECT_NEAR(landed["position"][2].get<float>(), -687.5f, 0.5f);
    EXPECT_TRUE(gametest::Fields(landed, "ChopperController")["isLanded"].get<bool>());

    EXPECT_EQ(run.Dump("GameController", 15.4)["fields"]["gameStatus"], "game_play")
        << "still flying 4.9 s after the touch";
    const nlohmann::json& settings = run.Dump("settings", 16);
    EXPECT_EQ(settings["Bell47_1"], 1);
    EXPECT_EQ(settings["MISSION_INDEX"], 1);
    EXPECT_EQ(run.Dump("GameController", 16)["fields"]["gameStatus"], "main_menu");
    EXPECT_TRUE(gametest::Fields(run.Dump("MainMenu/Missions/MissionsGrid/Bell47_1/SpriteSelected", 16),
                                 "UiSprite")["enabled"]
                    .get<bool>())
        << "mission 1 is selected";
}

} // namespace
