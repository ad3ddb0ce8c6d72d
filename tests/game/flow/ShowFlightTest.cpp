// The hangar's show flight end to end through the headless runner, as `rotorcity --headless --script
// tests/scripts/show_flight.jsonl` runs it: in phone mode, with the idle time shortened to 3 s, the idle
// hangar starts a flight of a random mission flown by the autopilot; a touch brings the hangar back, and
// nothing of the show is stored (no completion key, the same aircraft and mission selected).

#include "game/support/ScriptRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <regex>
#include <vector>

namespace {

TEST(ShowFlight, TheIdleHangarStartsAnAutopilotFlightThatATouchEndsWithNothingStored) {
    const gametest::ScriptRun run = gametest::RunScript("show_flight.jsonl");
    EXPECT_EQ(run.exitCode, 0);
    const std::vector<nlohmann::json>& dumps = run.dumps;
    ASSERT_EQ(dumps.size(), 6u) << run.output;
    const nlohmann::json& before = dumps[0];
    EXPECT_EQ(dumps[1]["fields"]["gameStatus"], "main_menu");

    const nlohmann::json& show = dumps[2]["fields"];
    EXPECT_EQ(show["gameStatus"], "game_play");
    EXPECT_TRUE(show["attractFlight"].get<bool>());
    EXPECT_FALSE(show["attractAircraft"].get<std::string>().empty());
    const nlohmann::json& pilot = dumps[3]["fields"];
    EXPECT_NE(pilot["phase"], "waiting") << "the autopilot has taken off";
    EXPECT_GT(pilot["flightTime"].get<float>(), 0);

    const nlohmann::json& hangar = dumps[4]["fields"];
    EXPECT_EQ(hangar["gameStatus"], "main_menu");
    EXPECT_FALSE(hangar["attractFlight"].get<bool>());
    const nlohmann::json& after = dumps[5];
    EXPECT_EQ(after["LAST_SELECTED_AIRCRAFT"], before["LAST_SELECTED_AIRCRAFT"]);
    EXPECT_EQ(after.value("MISSION_INDEX", 0), before.value("MISSION_INDEX", 0));
    const std::regex completionKey(".+_[0-9]+");
    for (const auto& [key, value] : after.items()) {
        EXPECT_FALSE(std::regex_match(key, completionKey)) << "stored " << key;
    }
}

} // namespace
