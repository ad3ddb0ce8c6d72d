// End to end through the headless runner, as `rotorcity --headless --script
// tests/scripts/crash_into_pad.jsonl` runs it: Fly Now, a change of view, a hop up and then a dive into the
// start pad at 35 m/s. The helicopter is destroyed on the impact, the crash is shown from the orbit view,
// and 4.5 s later the menu is back with no mission stored as completed.

#include "game/support/ScriptRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <vector>

namespace {

TEST(CrashFlight, DivingIntoThePadDestroysTheHelicopterAndEndsTheFlightUncompleted) {
    const gametest::ScriptRun run = gametest::RunScript("crash_into_pad.jsonl");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.Dump("ChangeCameraController", 3.8)["fields"]["CurrentCameraIndex"], 1)
        << "the player changed the view";
    const nlohmann::json* running = gametest::FindFields(run.Dump("Helicopter", 4), "ChopperController");
    ASSERT_TRUE(running);
    EXPECT_TRUE((*running)["engineRunning"].get<bool>());
    EXPECT_FALSE(
        (*gametest::FindFields(run.Dump("Helicopter", 5.2), "ChopperHealth"))["chopperDestroied"].get<bool>())
        << "still in the air";

    const nlohmann::json& crashed = run.Dump("Helicopter", 5.8);
    const nlohmann::json& health = *gametest::FindFields(crashed, "ChopperHealth");
    EXPECT_TRUE(health["chopperDestroied"].get<bool>());
    EXPECT_GT(health["relativeMagnitude"].get<float>(), 20);
    EXPECT_FALSE((*gametest::FindFields(crashed, "ChopperController"))["engineRunning"].get<bool>());
    EXPECT_FALSE((*gametest::FindFields(crashed, "ChopperController"))["enabled"].get<bool>());
    EXPECT_FALSE((*gametest::FindFields(crashed, "ExhaustGasses"))["enabled"].get<bool>());
    EXPECT_EQ(gametest::FindFields(crashed, "Rigidbody"), nullptr) << "the body is gone";
    for (const nlohmann::json& child : crashed["children"]) {
        EXPECT_NE(child, "model");
        EXPECT_NE(child, "EngineIdle") << "the engine is silent";
    }
    EXPECT_EQ(run.Dump("ChangeCameraController", 5.8)["fields"]["CurrentCameraIndex"], 0)
        << "the crash is seen from the orbit view";
    EXPECT_EQ(run.Dump("crashed", 5.8)["children"].size(), 5u) << "the wreck's parts";
    EXPECT_TRUE(run.Dump("Explosion(Clone)", 5.8)["activeInHierarchy"].get<bool>()) << "the explosion";

    EXPECT_EQ(run.Dump("GameController", 9.6)["fields"]["gameStatus"], "game_play")
        << "the wreck is shown for 4.5 s";
    EXPECT_EQ(run.Dump("GameController", 10.4)["fields"]["gameStatus"], "main_menu");
    for (const auto& [key, value] : run.Dump("settings", 10.4).items()) {
        EXPECT_EQ(key.rfind("Bell47_", 0), std::string::npos) << key << ": nothing stored as completed";
    }
}

} // namespace
