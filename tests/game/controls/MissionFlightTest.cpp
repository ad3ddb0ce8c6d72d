// The first demo flights, end to end through the headless runner as `rotorcity --headless --script
// tests/scripts/fly_mission0_<mode>.jsonl` runs them: Bell47 mission 0 flown with the HUD controls alone,
// from the start pad up above every tower, across the city and down onto the hospital roof, in both modes:
// the desktop (digit keys and the keyboard axes) and phone mode (the throttle slider, the pedals and the
// tilt).

#include "game/support/ParamNames.h"
#include "game/support/ScriptRun.h"

#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

// Higher than the tallest tower the city builds (330 m), m.
constexpr float kAboveTheCity = 340;

std::string ScriptPath(const std::string& mode) {
    return std::string(ROTOR_TEST_DATA_DIR) + "/../scripts/fly_mission0_" + mode + ".jsonl";
}

float Distance(const nlohmann::json& a, const nlohmann::json& b) {
    float d = 0;
    for (int i = 0; i < 3; ++i) {
        float e = a["position"][i].get<float>() - b["position"][i].get<float>();
        d += e * e;
    }
    return std::sqrt(d);
}

class MissionFlight : public ::testing::TestWithParam<const char*> {};

// Only what a player does: keys, touches, tilt, the screen and the one press of Fly Now; never a value set
// by hand.
TEST_P(MissionFlight, TheScriptUsesThePlayersControlsOnly) {
    std::ifstream in(ScriptPath(GetParam()));
    ASSERT_TRUE(in) << ScriptPath(GetParam());
    const bool phone = std::string(GetParam()) == "phone";
    int calls = 0;
    for (std::string text; std::getline(in, text);) {
        nlohmann::json line = nlohmann::json::parse(text);
        EXPECT_FALSE(line.contains("set")) << text;
        EXPECT_FALSE(line.contains("analog")) << text;
        if (line.contains("call")) {
            EXPECT_EQ(line["call"], "GameController.OnButtonFlyNowClicked") << text;
            ++calls;
        }
        if (phone) {
            EXPECT_FALSE(line.contains("key")) << "phone mode flies by touch and tilt: " << text;
        } else {
            EXPECT_FALSE(line.contains("touch") || line.contains("tilt") || line.contains("mobile"))
                << "the desktop flies by keys: " << text;
        }
    }
    EXPECT_EQ(calls, 1);
}

TEST_P(MissionFlight, FliesBell47MissionZeroFromPadToRoofAndCompletesIt) {
    const gametest::ScriptRun run = gametest::RunScript(std::string("fly_mission0_") + GetParam() + ".jsonl");
    EXPECT_EQ(run.exitCode, 0);
    const nlohmann::json& menu = run.Labelled("the hangar menu");
    const nlohmann::json& onThePad = run.Labelled("on the start pad");
    const nlohmann::json& cruise = run.Labelled("cruising above every tower of the city");
    const nlohmann::json& down = run.Labelled("down on the roof");
    const nlohmann::json& target = run.Labelled("the target pad");
    const nlohmann::json& stored = run.Labelled("what the player has stored");
    EXPECT_EQ(menu["fields"]["gameStatus"], "main_menu");
    EXPECT_TRUE(gametest::Fields(onThePad, "ChopperController")["isLanded"].get<bool>());
    EXPECT_GT(Distance(onThePad, target), 700) << "it starts on the far pad";
    EXPECT_GT(cruise["position"][1].get<float>(), kAboveTheCity) << "above every tower on the way";
    EXPECT_FALSE(gametest::Fields(cruise, "ChopperController")["isLanded"].get<bool>());
    EXPECT_LT(Distance(down, target), 30) << "down on the target";
    EXPECT_TRUE(gametest::Fields(down, "ChopperController")["isLanded"].get<bool>());
    EXPECT_EQ(run.Labelled("back in the hangar with the mission stored")["fields"]["gameStatus"], "main_menu")
        << "the completed flight returns to the hangar";
    EXPECT_EQ(stored["Bell47_1"], 1) << "mission 0's completion key";
    EXPECT_EQ(stored["MISSION_INDEX"], 1) << "the next mission is selected";
}

INSTANTIATE_TEST_SUITE_P(Modes, MissionFlight, ::testing::Values("desktop", "phone"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             const auto& p = info.param;
                             return gametest::Title(p) + "Mode";
                         });

} // namespace
