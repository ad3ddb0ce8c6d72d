// A first flight of each aircraft as a new player flies it, end to end through the headless runner as
// `rotorcity --headless --script tests/scripts/circuit_<Id>.jsonl` runs it: the keyboard alone with the level
// assist on, from the airfield pad up to 45 m, 500 m and more forward, a half turn on the rudder, the same
// leg back and down again next to where it started, without a crash.

#include "game/support/ScriptRun.h"

#include <cmath>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>

namespace {

// The airfield pad the circuits start from, x and z, m.
constexpr float kPadX = -2687.5f;
constexpr float kPadZ = 2687.5f;

float FromPad(const nlohmann::json& heli) {
    return std::hypot(heli["position"][0].get<float>() - kPadX, heli["position"][2].get<float>() - kPadZ);
}

float Heading(const nlohmann::json& heli) {
    return heli["rotation"][1].get<float>();
}

class Circuit : public ::testing::TestWithParam<const char*> {};

TEST_P(Circuit, TakesOffFliesOutTurnsRoundComesBackAndLandsWithoutACrash) {
    const gametest::ScriptRun run = gametest::RunScript(std::string("circuit_") + GetParam() + ".jsonl");
    EXPECT_EQ(run.exitCode, 0);
    const nlohmann::json& onThePad = run.Labelled("on the pad");
    const nlohmann::json& farEnd = run.Labelled("out at the far end");
    const nlohmann::json& turned = run.Labelled("turned round");
    const nlohmann::json& down = run.Labelled("down again");
    const nlohmann::json& game = run.Labelled("the flight goes on");
    ASSERT_FALSE(onThePad.is_null() || farEnd.is_null() || turned.is_null() || down.is_null() ||
                 game.is_null())
        << run.output;

    EXPECT_TRUE(gametest::Fields(onThePad, "ChopperController")["isLanded"].get<bool>());
    EXPECT_GT(FromPad(farEnd), 500) << "m flown forward";
    EXPECT_GT(farEnd["position"][1].get<float>(), 30) << "m up, clear of everything on the way";
    const float turn = std::fmod(Heading(turned) - Heading(farEnd) + 360, 360);
    EXPECT_NEAR(turn, 180, 5) << "degrees turned on the rudder";
    EXPECT_LT(FromPad(down), 30) << "m from the start, back again";
    EXPECT_TRUE(gametest::Fields(down, "ChopperController")["isLanded"].get<bool>());
    EXPECT_FALSE(gametest::Fields(down, "ChopperHealth")["chopperDestroied"].get<bool>());
    EXPECT_EQ(game["fields"]["gameStatus"], "game_play") << "still flying";
}

INSTANTIATE_TEST_SUITE_P(SevenAircraft, Circuit,
                         ::testing::Values("Bell47", "Bell206", "Bell407", "Apache", "Dolphin", "ORVO916",
                                           "UFO"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

} // namespace
