// End to end through the headless runner, as `rotorcity --headless --script tests/scripts/pause_menu.jsonl`
// runs it on a phone: the back key opens and closes the pause menu, a tap on the HUD's PAUSE button opens it,
// the steering switch goes to the stick and back to tilt, and back to the hangar waits for the pending
// calibration before the flight ends.

#include "game/support/ScriptRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

TEST(PauseMenuFlight, TheBackKeyTogglesTheMenuAndBackToTheHangarWaitsForThePendingCalibration) {
    const gametest::ScriptRun run = gametest::RunScript("pause_menu.jsonl");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(run.Dump("PauseMenu", 4.1)["activeSelf"].get<bool>()) << "opened by the back key";
    EXPECT_FALSE(run.Dump("PauseMenu", 4.3)["activeSelf"].get<bool>()) << "closed by it";
    EXPECT_TRUE(run.Dump("PauseMenu", 4.48)["activeSelf"].get<bool>())
        << "opened by a tap on the PAUSE button";

    EXPECT_EQ(run.Dump("GameController", 7)["fields"]["gameStatus"], "game_play") << "frozen: the end waits";
    EXPECT_TRUE(run.Dump("ButtonCalibrate", 7.1)["activeSelf"].get<bool>());
    EXPECT_EQ(run.Dump("GameController", 8)["fields"]["gameStatus"], "main_menu") << "after the calibration";
    EXPECT_EQ(run.Dump("settings", 8.1)["CONTROLLER_TYPE"], 0) << "tilt, stored for the next flight";
}

} // namespace
