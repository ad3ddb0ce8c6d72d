#pragma once
// A replay: the input of a stretch of play as a script of timed input actions, with the state it started
// from. Its first line is the header, {"at":0,"replay":{...}}; then one input action a line in the runner's
// script format (key, mouse, button, scroll, touch, tilt, analog, screen) with "frame" lines giving the frame
// time whenever it changes; its last line, {"at":T,"quit":true}, marks where the recording ended. Times are
// unscaled seconds since the recording started; a frame's input is written at the time the frame starts.

#include "engine/math/Vector.h"
#include "engine/runner/Script.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// Where a replay started from.
struct ReplayHeader {
    uint64_t seed = 1;                // the run's --seed, for a replay that boots the game
    std::array<uint32_t, 4> random{}; // the random generator's state when the recording started
    int screenWidth = 0;              // screen size when the recording started, pixels
    int screenHeight = 0;             // the same, pixels
    bool mobile = false;              // recorded in phone or tablet mode
    std::vector<std::string> keys;    // keys held when the recording started
    std::array<bool, 3> buttons{};    // mouse buttons held then: left, right, middle
    Vec2 mouse;                       // mouse position then, pixels from the bottom left
    double delay = 0;                 // seconds from the game's last ready moment to the recording's start
    nlohmann::json settings = nlohmann::json::object(); // the settings store's values then
};

struct ReplayFile {
    ReplayHeader header; // the state it starts from
    Script input;        // the input actions and frame times, in time order, ending with the quit line
    double length = 0;   // seconds from the start to the quit line
};

// Largest replay read, bytes.
constexpr size_t kMaxReplayBytes = size_t{16} << 20;
// Latest time a replay's ready moment may lie before its start, s.
constexpr double kMaxReplayDelay = 86400;

// Parses a replay; on the first fault fills error with "FILE:LINE: what is wrong" (or "FILE: ..." for the
// file as a whole) and returns false.
bool ParseReplay(const std::string& text, const std::string& fileName, ReplayFile& out, std::string& error);
// Reads and parses a replay file (a regular file of at most kMaxReplayBytes).
bool ReadReplay(const std::filesystem::path& file, ReplayFile& out, std::string& error);
// The header line's JSON.
nlohmann::json HeaderLine(const ReplayHeader& header);
// Writes a replay whole (header, lines, then the quit line at length seconds) so that a kill never leaves a
// part of it; false with error set when it cannot.
bool WriteReplay(const std::filesystem::path& file, const ReplayHeader& header,
                 const std::vector<nlohmann::json>& lines, double length, std::string& error);

// Facts of this run that recordings and replays need, set by PrepareRun.
struct RunFacts {
    uint64_t seed = 1;     // the seed the run started with
    bool headless = false; // no window: the game owns the screen size, so a replay's sizes apply
    static RunFacts& Get();
};

// The replay the command line named (--replay FILE): read before the game boots; the game takes it when its
// menu is up and sets over once it has played it (or had none to play) and is back in the menu.
struct CommandLineReplay {
    bool requested = false;            // --replay was given
    std::optional<ReplayFile> pending; // read and not yet taken
    bool over = false;                 // played, or refused, and back in the menu
    static CommandLineReplay& Get();
};

} // namespace engine
