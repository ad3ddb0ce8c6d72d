// End to end through the headless runner, as `rotorcity --headless --script tests/scripts/pause_menu.jsonl`
// runs it on a phone: the back key opens and closes the pause menu, a tap on the HUD's PAUSE button opens it,
// the steering switch goes to the stick and back to tilt, and back to the hangar waits for the pending
// calibration before the flight ends.

#include "game/support/ScriptRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

// The dumps of one object, or of one component type, in order.
std::vector<nlohmann::json> DumpsOf(const gametest::ScriptRun& run, const std::string& name) {
    std::vector<nlohmann::json> out;
    for (const nlohmann::json& d : run.dumps) {
        if ((d.contains("name") && d["name"] == name) || (d.contains("type") && d["type"] == name)) {
            out.push_back(d);
        }
    }
    return out;
}

TEST(PauseMenuFlight, TheBackKeyTogglesTheMenuAndBackToTheHangarWaitsForThePendingCalibration) {
    const gametest::ScriptRun run = gametest::RunScript("pause_menu.jsonl");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    const std::vector<nlohmann::json> menu = DumpsOf(run, "PauseMenu");
    ASSERT_EQ(menu.size(), 3u) << run.output;
    EXPECT_TRUE(menu[0]["activeSelf"].get<bool>()) << "opened by the back key";
    EXPECT_FALSE(menu[1]["activeSelf"].get<bool>()) << "closed by it";
    EXPECT_TRUE(menu[2]["activeSelf"].get<bool>()) << "opened by a tap on the PAUSE button";

    const std::vector<nlohmann::json> game = DumpsOf(run, "GameController");
    ASSERT_EQ(game.size(), 2u) << run.output;
    EXPECT_EQ(game[0]["fields"]["gameStatus"], "game_play") << "frozen: the end waits";
    EXPECT_EQ(game[1]["fields"]["gameStatus"], "main_menu") << "after the calibration";
    const std::vector<nlohmann::json> calibrate = DumpsOf(run, "ButtonCalibrate");
    ASSERT_EQ(calibrate.size(), 1u);
    EXPECT_TRUE(calibrate[0]["activeSelf"].get<bool>());

    const nlohmann::json* settings = nullptr;
    for (const nlohmann::json& d : run.dumps) {
        if (d.contains("CONTROLLER_TYPE")) {
            settings = &d;
        }
    }
    ASSERT_NE(settings, nullptr) << run.output;
    EXPECT_EQ((*settings)["CONTROLLER_TYPE"], 0) << "tilt, stored for the next flight";
}

} // namespace
