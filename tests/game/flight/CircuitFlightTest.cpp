// A first flight of each aircraft as a new player flies it, end to end through the headless runner as
// `rotorcity --headless --script tests/scripts/circuit_<Id>.jsonl` runs it: the keyboard alone with the level
// assist on, from the airfield pad up to 45 m, 500 m and more forward, a half turn on the rudder, the same
// leg back and down again next to where it started, without a crash.

#include "game/support/ScriptRun.h"

#include <cmath>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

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
    std::vector<nlohmann::json> heli;
    const nlohmann::json* game = nullptr;
    for (const nlohmann::json& d : run.dumps) {
        if (d.value("tag", "") == "Helicopter") {
            heli.push_back(d);
        } else if (d.contains("fields") && d["fields"].contains("gameStatus")) {
            game = &d;
        }
    }
    ASSERT_EQ(heli.size(), 4u) << run.output;
    ASSERT_NE(game, nullptr);
    const nlohmann::json& onThePad = heli.front();
    const nlohmann::json& down = heli.back();
    // The first dump in the air is the far end, the next one the same place turned round.
    size_t far = 0;
    while (far < heli.size() && gametest::Fields(heli[far], "ChopperController")["isLanded"].get<bool>()) {
        ++far;
    }
    ASSERT_LT(far + 1, heli.size());
    const nlohmann::json& turned = heli[far + 1];

    EXPECT_TRUE(gametest::Fields(onThePad, "ChopperController")["isLanded"].get<bool>());
    EXPECT_GT(FromPad(heli[far]), 500) << "m flown forward";
    EXPECT_GT(heli[far]["position"][1].get<float>(), 30) << "m up, clear of everything on the way";
    const float turn = std::fmod(Heading(turned) - Heading(heli[far]) + 360, 360);
    EXPECT_NEAR(turn, 180, 5) << "degrees turned on the rudder";
    EXPECT_LT(FromPad(down), 30) << "m from the start, back again";
    EXPECT_TRUE(gametest::Fields(down, "ChopperController")["isLanded"].get<bool>());
    EXPECT_FALSE(gametest::Fields(down, "ChopperHealth")["chopperDestroied"].get<bool>());
    EXPECT_EQ((*game)["fields"]["gameStatus"], "game_play") << "still flying";
}

INSTANTIATE_TEST_SUITE_P(SevenAircraft, Circuit,
                         ::testing::Values("Bell47", "Bell206", "Bell407", "Apache", "Dolphin", "ORVO916",
                                           "UFO"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

} // namespace
