// The hangar's show flight end to end through the headless runner, as `rotorcity --headless --script
// tests/scripts/show_flight.jsonl` runs it: in phone mode, with the idle time shortened to 3 s, the idle
// hangar starts a flight of a random mission flown by the autopilot; a touch brings the hangar back, and
// nothing of the show is stored: the settings file the hangar alone left is the same to the byte afterwards.
// A second show is ended by the back key, which must not open the pause menu instead.

#include "game/support/ScriptRun.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::string Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ShowFlight, TheIdleHangarStartsAnAutopilotFlightThatATouchEndsWithNothingStored) {
    const fs::path data = fs::temp_directory_path() / ("rotorcity-show-flight-" + std::to_string(getpid()));
    fs::remove_all(data);
    ASSERT_EQ(gametest::RunScript("hangar_alone.jsonl", data).exitCode, 0);
    const std::string hangarAlone = Bytes(data / "settings.json");
    const gametest::ScriptRun run = gametest::RunScript("show_flight.jsonl", data);
    const std::string afterShows = Bytes(data / "settings.json");
    fs::remove_all(data);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_FALSE(hangarAlone.empty()) << "the hangar alone stores its choice of aircraft";
    EXPECT_EQ(afterShows, hangarAlone) << "a show flight stored something";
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

    EXPECT_TRUE(run.Labelled("a second show flight")["fields"]["attractFlight"].get<bool>());
    EXPECT_EQ(run.Labelled("the hangar after the back key")["fields"]["gameStatus"], "main_menu");
}

} // namespace
