// The hangar's show flight end to end through the headless runner, as `rotorcity --headless --script
// tests/scripts/show_flight.jsonl` runs it: in phone mode, with the idle time shortened to 3 s, the idle
// hangar starts a flight of a random mission flown by the autopilot; a touch brings the hangar back, and
// nothing of the show is stored (no completion key, the same aircraft and mission selected).

#include "game/support/ScriptRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <regex>

namespace {

TEST(ShowFlight, TheIdleHangarStartsAnAutopilotFlightThatATouchEndsWithNothingStored) {
    const gametest::ScriptRun run = gametest::RunScript("show_flight.jsonl");
    EXPECT_EQ(run.exitCode, 0);
    const nlohmann::json& before = run.Labelled("what the hangar stored before the show");
    EXPECT_EQ(run.Labelled("still the hangar")["fields"]["gameStatus"], "main_menu");

    const nlohmann::json& show = run.Labelled("a show flight since 3 s")["fields"];
    EXPECT_EQ(show["gameStatus"], "game_play");
    EXPECT_TRUE(show["attractFlight"].get<bool>());
    EXPECT_FALSE(show["attractAircraft"].get<std::string>().empty());
    const nlohmann::json& pilot = run.Labelled("flying it")["fields"];
    EXPECT_NE(pilot["phase"], "waiting") << "the autopilot has taken off";
    EXPECT_GT(pilot["flightTime"].get<float>(), 0);

    const nlohmann::json& hangar = run.Labelled("the hangar again")["fields"];
    EXPECT_EQ(hangar["gameStatus"], "main_menu");
    EXPECT_FALSE(hangar["attractFlight"].get<bool>());
    const nlohmann::json& after = run.Labelled("nothing stored");
    EXPECT_EQ(after["LAST_SELECTED_AIRCRAFT"], before["LAST_SELECTED_AIRCRAFT"]);
    EXPECT_EQ(after.value("MISSION_INDEX", 0), before.value("MISSION_INDEX", 0));
    const std::regex completionKey(".+_[0-9]+");
    for (const auto& [key, value] : after.items()) {
        EXPECT_FALSE(std::regex_match(key, completionKey)) << "stored " << key;
    }
}

} // namespace
