// End to end through the headless runner, as `rotorcity --headless --script
// tests/scripts/fly_climb_land.jsonl` runs it: boot to the menu, Fly Now, collective 0.6 after the engine
// boot, then 0.4 until the helicopter is back on the ground.

#include "game/support/ScriptRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <vector>

namespace {

float Height(const nlohmann::json& dump) {
    return dump["position"][1].get<float>();
}

TEST(HeadlessFlight, ClimbsOnCollectiveAndComesBackDownToLand) {
    const gametest::ScriptRun run = gametest::RunScript("fly_climb_land.jsonl");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.Dump("GameController", 1.5)["fields"]["gameStatus"], "main_menu");
    EXPECT_EQ(run.Dump("GameController", 2.1)["fields"]["gameStatus"], "game_play");

    const nlohmann::json& booted = run.Dump("Helicopter", 4.5);
    const nlohmann::json& climbed = run.Dump("Helicopter", 11);
    const nlohmann::json& landed = run.Dump("Helicopter", 30);
    EXPECT_EQ(booted["tag"], "Helicopter");
    EXPECT_TRUE(gametest::Fields(booted, "ChopperController")["engineRunning"].get<bool>());
    EXPECT_GT(Height(climbed), Height(booted) + 5) << "it climbs on collective 0.6";
    EXPECT_GT(gametest::Fields(climbed, "ChopperController")["altitudeSpeed"].get<float>(), 1);
    EXPECT_NEAR(Height(landed), Height(booted), 0.1f) << "and sets down on the pad again";
    EXPECT_LT(gametest::Fields(landed, "ChopperController")["altitudeSpeed"].get<float>(), 0.05f);
    EXPECT_NEAR(gametest::Fields(landed, "ChopperController")["motorInput"].get<float>(), 0.4f, 0.011f);
    EXPECT_TRUE(gametest::Fields(landed, "ChopperController")["isLanded"].get<bool>())
        << "the dump shows it landed";
    EXPECT_FALSE(gametest::Fields(climbed, "ChopperController")["isLanded"].get<bool>());
}

} // namespace
