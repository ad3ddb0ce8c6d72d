// Replays end to end through the headless runner: a mission flown by script is recorded to last_flight.jsonl,
// and `rotorcity --headless --replay last_flight.jsonl` flies it again the same way, storing nothing; a
// replay that cannot be played gets one error line and leaves the game in the hangar.

#include "engine/core/Log.h"
#include "engine/runner/ReplayFile.h"
#include "game/support/ScriptRun.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Runs whole games through the script runner, each in a data folder of its own, and judges them by
// exit code, labelled state dumps, log lines and the files left behind. A flight is recorded first
// and then played back from the same folder, so equal dumps show that the replay repeats it and
// equal file bytes show that it wrote nothing. The refused replays are built from a valid header
// and end line with one thing wrong, and each must give exactly one error. Log captures are
// created just before the run they count, so that earlier runs add nothing.
std::string Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A data folder of this process's own, emptied first and removed at the end.
struct DataFolder {
    fs::path path;
    // The process id keeps test processes that run side by side apart, and the name separates
    // folders within one process. Clearing first removes what an earlier process with the same id
    // may have left.
    explicit DataFolder(const std::string& name)
        : path(fs::temp_directory_path() / ("rotorcity-replay-" + std::to_string(getpid()) + "-" + name)) {
        fs::remove_all(path);
        fs::create_directories(path);
    }
    // Runs on an early return from a failed ASSERT as well, so a failing test also cleans up.
    ~DataFolder() { fs::remove_all(path); }
};

TEST(FlightReplay, AReplayOfACompletedMissionCompletesItAgainWithTheSameDumpsAndStoresNothing) {
    DataFolder data("mission");
    const gametest::ScriptRun flown =
        gametest::RunScript("fly_mission0_desktop.jsonl", data.path.string(), "");
    // These are ASSERTs because the rest compares against this flight: without a completed mission
    // and its recording the replay would have nothing to repeat.
    ASSERT_EQ(flown.exitCode, 0);
    ASSERT_EQ(flown.Labelled("the mission completed")["fields"]["gameFinished"], true);
    const fs::path recording = data.path / "last_flight.jsonl";
    ASSERT_TRUE(fs::is_regular_file(recording));
    // Keys only, at a fixed frame time: a line a key press, and the header with the settings.
    EXPECT_LT(fs::file_size(recording), 4096u);
    // Both files are read before the replay starts, since it runs in the same data folder and
    // could overwrite them.
    const std::string settingsBefore = Bytes(data.path / "settings.json");
    const std::string recordingBefore = Bytes(recording);

    const gametest::ScriptRun replayed =
        gametest::RunScript("replay_mission0_desktop.jsonl", data.path.string(), recording.string());
    EXPECT_EQ(replayed.exitCode, 0);
    // Whole dumps are compared, not single fields, at three moments of the flight, so a drift that
    // begins early shows at the first label it reaches.
    for (const char* moment :
         {"on the start pad", "cruising above every tower of the city", "down on the roof"}) {
        EXPECT_EQ(replayed.Labelled(moment), flown.Labelled(moment)) << moment;
    }
    EXPECT_EQ(replayed.Labelled("the mission completed again")["fields"]["gameFinished"], true);
    EXPECT_EQ(replayed.Labelled("back in the hangar")["fields"]["gameStatus"], "main_menu");
    // The replay script dumps the stored settings after the flight, and they must equal what the
    // first run had stored, so settings carried by the recording do not stay behind as the
    // player's.
    EXPECT_EQ(replayed.Labelled("the player's own settings"), flown.Labelled("what the player has stored"));
    EXPECT_EQ(Bytes(data.path / "settings.json"), settingsBefore) << "the replay stored nothing";
    EXPECT_EQ(Bytes(recording), recordingBefore) << "a replay is not recorded over the flight it plays";
}

TEST(FlightReplay, AFlightCutShortByQuittingIsRecordedAndARecordingThatCannotBeWrittenIsOneErrorLine) {
    DataFolder data("quit");
    const gametest::ScriptRun quit = gametest::RunScript("fly_climb_land.jsonl", data.path.string(), "");
    EXPECT_EQ(quit.exitCode, 0);
    engine::ReplayFile recorded;
    std::string error;
    ASSERT_TRUE(engine::ReadReplay(data.path / "last_flight.jsonl", recorded, error)) << error;
    // The recorded length counts from the start of the flight and not of the program: 30 - 2 = 28
    // s.
    EXPECT_NEAR(recorded.length, 28, 0.1) << "from Fly Now at 2 s to the quit at 30 s";

    DataFolder blocked("blocked");
    // A folder that is not empty takes the recording's path, so no file can be opened there and
    // none can be renamed over it.
    fs::create_directories(blocked.path / "last_flight.jsonl" / "in the way");
    // Created after the first run, so the count of one error below belongs to the blocked run
    // alone.
    engine::LogCapture log;
    const gametest::ScriptRun run = gametest::RunScript("fly_climb_land.jsonl", blocked.path.string(), "");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "flight recording not saved: ")) << log.All();
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1) << log.All();
    // Both runs play the same script, so the helicopter's dump at 30 s must match: failing to save
    // may not disturb the flight.
    EXPECT_EQ(run.Dump("Helicopter", 30), quit.Dump("Helicopter", 30)) << "the game went on as it would have";
}

// A replay file the game must refuse, and what its one error line must say.
struct RefusedReplay {
    const char* name;   // the case, as a test name
    std::string text;   // the file's text
    const char* reason; // a part of the error line
};

// Failure messages name the case, not its bytes.
void PrintTo(const RefusedReplay& replay, std::ostream* out) {
    *out << replay.name;
}

// Makes the line with the engine's own writer, so it stays valid when the format changes. The
// random state is not zero because a state of zeros is itself refused, as one of the cases below
// shows.
std::string Header(nlohmann::json settings = nlohmann::json::object()) {
    engine::ReplayHeader header;
    header.random = {1, 2, 3, 4};
    header.screenWidth = 1280;
    header.screenHeight = 720;
    header.settings = std::move(settings);
    return engine::HeaderLine(header).dump() + "\n";
}

// Closes an otherwise complete replay. Cases about another fault append it so that a missing end
// is not what gets reported.
const std::string kEnd = "{\"at\":5,\"quit\":true}\n";

std::vector<RefusedReplay> RefusedReplays() {
    std::string header = Header();
    std::string zeroRandom = header;
    // Swaps nine characters for nine. It relies on the header being written without spaces; if the
    // list were not found, replace would throw std::out_of_range instead of quietly testing a
    // valid header.
    zeroRandom.replace(zeroRandom.find("[1,2,3,4]"), 9, "[0,0,0,0]");
    return {
        {"Empty", "", "not a replay"},
        {"AScriptWithoutAHeader", "{\"at\":0,\"key\":\"a\",\"state\":\"down\"}\n" + kEnd, "not a replay"},
        {"CutShortInALine", header + "{\"at\":1,\"key\":\"w\",\"sta", "not a JSON object"},
        {"CutShortWithoutItsEndLine", header + "{\"at\":1,\"key\":\"w\",\"state\":\"down\"}\n",
         "no end line"},
        {"CallingAMethod", header + "{\"at\":1,\"call\":\"GameController.OnButtonQuitClicked\"}\n" + kEnd,
         "a replay holds input only, not \"call\""},
        {"SettingAField", header + "{\"at\":1,\"set\":\"ChopperController.motorInput\",\"value\":1}\n" + kEnd,
         "a replay holds input only, not \"set\""},
        {"InputAfterItsEnd", header + kEnd + "{\"at\":9,\"key\":\"w\",\"state\":\"down\"}\n",
         "must be the last line"},
        {"AFrameTimeOfZero", header + "{\"at\":0,\"frame\":0}\n" + kEnd, "\"frame\" needs"},
        {"ARandomStateOfZeros", zeroRandom + kEnd, "\"random\" needs"},
        {"ASettingThatIsAList", Header({{"MISSION_INDEX", {1, 2}}}) + kEnd, "values.MISSION_INDEX"},
        {"AnotherVersion", "{\"at\":0,\"replay\":{\"version\":2}}\n" + kEnd, "unknown replay version 2"},
    };
}

// The case name becomes both the test's name and part of the folder's, so it must be unique and
// made of letters, digits or underscores.
class RefusedReplayTest : public testing::TestWithParam<RefusedReplay> {};

TEST_P(RefusedReplayTest, GetsOneErrorLineNamingTheFaultAndLeavesTheGameInTheHangar) {
    DataFolder data(GetParam().name);
    const fs::path file = data.path / "replay.jsonl";
    // The stream is a temporary, so the file is written out and closed at the end of this
    // statement, before the runner opens it.
    std::ofstream(file, std::ios::binary) << GetParam().text;
    engine::LogCapture log;
    const gametest::ScriptRun run =
        gametest::RunScript("replay_refused.jsonl", data.path.string(), file.string());
    // A refused replay is no failure of the program: the script still runs to its end and finds
    // the main menu.
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "replay not played: ")) << log.All();
    // The count of one below means that this text and the prefix above stand in the same line.
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, GetParam().reason)) << log.All();
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1) << log.All();
    EXPECT_EQ(run.Labelled("the hangar, with nothing replayed")["fields"]["gameStatus"], "main_menu");
}

INSTANTIATE_TEST_SUITE_P(FlightReplay, RefusedReplayTest, testing::ValuesIn(RefusedReplays()),
                         [](const testing::TestParamInfo<RefusedReplay>& info) { return info.param.name; });

TEST(FlightReplay, AReplayThatIsAFolderGetsOneErrorLine) {
    DataFolder data("folder");
    engine::LogCapture log;
    // The data folder itself is passed as the replay. The path exists, so checking for existence
    // alone would not catch it; the outcome must be the same single error.
    const gametest::ScriptRun run =
        gametest::RunScript("replay_refused.jsonl", data.path.string(), data.path.string());
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "replay not played: ")) << log.All();
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1) << log.All();
}

} // namespace
