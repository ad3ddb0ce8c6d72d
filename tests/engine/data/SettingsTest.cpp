/*
 * Exercises Settings, a store of whole numbers, reals and texts kept in memory and flushed to
 * settings.json. The store is static and shared, so the fixture points it at a fresh folder for
 * each test and lets go afterwards. Calling SetDataDir again, even with the same folder, drops the
 * values in memory, so the next Get reads the file; the tests use that as a restart. They cover
 * round trips, the choice of folder, damaged files and flushes cut short by a kill.
 */
#include "engine/data/Settings.h"

#include "DataTestSupport.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/platform/ScopedEnv.h"

#include <bit>
#include <cfloat>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <random>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace engine;

namespace {

// The destructor body runs before the member dir is destroyed, so the store has left the folder by
// the time the folder goes away.
class SettingsStore : public ::testing::Test {
protected:
    SettingsStore() { Settings::SetDataDir(dir.path().string()); }
    ~SettingsStore() override { Settings::SetDataDir(""); }

    // Gives an empty string if the file is missing, because reading a stream that did not open
    // ends at once.
    std::string FileText() const {
        std::ifstream in(dir.path() / "settings.json");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    datatest::TempDir dir;
};

} // namespace

TEST_F(SettingsStore, ValuesKeepTheirKindAndSurviveAFlush) {
    EXPECT_EQ(Settings::GetInt("MISSION_INDEX", 3), 3);
    EXPECT_FALSE(Settings::HasKey("MISSION_INDEX"));
    Settings::SetInt("MISSION_INDEX", 2);
    Settings::SetFloat("VOLUME", 0.1f);
    Settings::SetString("LAST_SELECTED_AIRCRAFT", "Bell206");
    Settings::SetInt("TUTORIAL", 1);
    EXPECT_EQ(Settings::GetFloat("MISSION_INDEX", -1), -1) << "a whole number is not read as a real";
    EXPECT_EQ(Settings::GetString("MISSION_INDEX", "none"), "none");
    Settings::DeleteKey("TUTORIAL");
    EXPECT_FALSE(Settings::HasKey("TUTORIAL"));
    ASSERT_TRUE(Settings::Save());
    // Save writes through a temporary file, so none may be left once it has returned.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "settings.json.tmp"));

    Settings::SetDataDir(dir.path().string()); // read back from disk
    EXPECT_EQ(Settings::GetInt("MISSION_INDEX"), 2);
    EXPECT_EQ(Settings::GetFloat("VOLUME"), 0.1f);
    EXPECT_EQ(Settings::GetString("LAST_SELECTED_AIRCRAFT"), "Bell206");
    // Keys come out sorted, not in the order they were set, and the deleted TUTORIAL is gone. 0.1f
    // is written in its shortest form, 0.1, not as the double it widens to, 0.10000000149011612.
    EXPECT_EQ(Settings::ToJson().dump(),
              R"({"LAST_SELECTED_AIRCRAFT":"Bell206","MISSION_INDEX":2,"VOLUME":0.1})");

    Settings::DeleteAll();
    EXPECT_EQ(Settings::ToJson().dump(), "{}");
}

TEST_F(SettingsStore, QuittingFlushesPendingChanges) {
    Settings::SetInt("CONTROLLER_TYPE", 1);
    // Setting a value changes memory only; the file appears when Save or the quit handlers run.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "settings.json"));
    Application::RunQuitHandlers();
    EXPECT_NE(FileText().find("\"CONTROLLER_TYPE\": 1"), std::string::npos) << FileText();
}

TEST_F(SettingsStore, NonFiniteRealsAreRefused) {
    LogCapture log;
    Log::SetEchoToStderr(false);
    // JSON has no notation for NaN, so the value is refused when it is set and the key is not
    // created at all.
    Settings::SetFloat("BAD", std::nanf(""));
    Log::SetEchoToStderr(true);
    EXPECT_FALSE(Settings::HasKey("BAD"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "settings: BAD cannot hold"));
}

TEST_F(SettingsStore, TheEnvironmentNamesTheFolderUnlessTheRunnerDid) {
    ::setenv("ROTORCITY_DATA_DIR", "/tmp/rotor-env-dir", 1);
    // An empty name hands the choice back to the environment. The folder in the game's own
    // variable is used as it stands, while XDG_DATA_HOME gets a subfolder added.
    Settings::SetDataDir("");
    EXPECT_EQ(Settings::dataDir(), "/tmp/rotor-env-dir");
    // The variable is still set at this point, so this shows that a folder named in code wins over
    // it.
    Settings::SetDataDir(dir.path().string());
    EXPECT_EQ(Settings::filePath(), (dir.path() / "settings.json").string());
    ::unsetenv("ROTORCITY_DATA_DIR");
    ::setenv("XDG_DATA_HOME", "/tmp/rotor-xdg", 1);
    Settings::SetDataDir("");
    EXPECT_EQ(Settings::dataDir(), "/tmp/rotor-xdg/rotorcity");
    ::unsetenv("XDG_DATA_HOME");
}

TEST_F(SettingsStore, WithoutAnyFolderNamedTheSettingsGoToTheXdgDataFolderOfTheUser) {
    struct Case {
        const char* what;
        const char* xdgDataHome; // null: unset
        const char* expected;
    };
    const Case cases[] = {
        {"XDG_DATA_HOME set", "/tmp/rotor-xdg", "/tmp/rotor-xdg/rotorcity"},
        {"XDG_DATA_HOME unset", nullptr, "/tmp/rotor-home/.local/share/rotorcity"},
        {"XDG_DATA_HOME empty", "", "/tmp/rotor-home/.local/share/rotorcity"},
        {"XDG_DATA_HOME relative, which the XDG rules say to ignore", "data",
         "/tmp/rotor-home/.local/share/rotorcity"},
    };
    // With the game's own variable cleared, the result depends on XDG_DATA_HOME and HOME alone and
    // not on the shell that started the tests.
    platformtest::ScopedEnv noEnvDir("ROTORCITY_DATA_DIR", nullptr);
    platformtest::ScopedEnv home("HOME", "/tmp/rotor-home");
    for (const Case& c : cases) {
        platformtest::ScopedEnv xdg("XDG_DATA_HOME", c.xdgDataHome);
        // Drops the folder named by the fixture, which would otherwise win over both variables.
        Settings::SetDataDir("");
        EXPECT_EQ(Settings::filePath(), std::string(c.expected) + "/settings.json") << c.what;
    }
}

TEST_F(SettingsStore, AnUnreadableFileIsMovedAsideAndTheGameStartsWithDefaults) {
    // A file is accepted only if it is an object of version 1 whose values are flat numbers or
    // texts. One value of a wrong type condemns the whole file, unlike a number out of range,
    // which costs just its own key in a later test.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"truncated", R"({"version": 1, "values": {"MISSION_INDEX": 2, "LAST)"},
        {"empty", ""},
        {"not JSON", "MISSION_INDEX=2\n"},
        {"wrong top level", "[1, 2, 3]"},
        {"unknown version", R"({"version": 9, "values": {}})"},
        {"value of a wrong type", R"({"version": 1, "values": {"MISSION_INDEX": true}})"},
        {"nested value", R"({"version": 1, "values": {"MISSION_INDEX": {"n": 2}}})"},
    };
    // Files moved aside stay in the folder, so the first case ends up in corrupt-1 and the seventh
    // in corrupt-7. Reusing a number would overwrite a file kept earlier.
    int n = 0;
    for (const auto& [what, text] : cases) {
        ++n;
        dir.Write("settings.json", text);
        Settings::SetDataDir(dir.path().string());
        // The capture starts after SetDataDir and still sees the error, so the file is read on the
        // first Get and not when the folder is named.
        LogCapture log;
        Log::SetEchoToStderr(false);
        EXPECT_EQ(Settings::GetInt("MISSION_INDEX", -1), -1) << what;
        Log::SetEchoToStderr(true);
        std::filesystem::path aside = dir.path() / ("settings.json.corrupt-" + std::to_string(n));
        EXPECT_EQ(log.Count(LogLevel::Error), 1) << what << "\n" << log.All();
        EXPECT_TRUE(log.Contains(LogLevel::Error, "moved aside to " + aside.filename().string()))
            << log.All();
        ASSERT_TRUE(std::filesystem::exists(aside)) << what;
        std::ifstream in(aside);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), text) << "kept as it was: " << what;
        EXPECT_FALSE(std::filesystem::exists(dir.path() / "settings.json")) << what;
    }
    // After the last file was moved aside the store must still be able to write a new one.
    Settings::SetInt("MISSION_INDEX", 4);
    EXPECT_TRUE(Settings::Save());
    Settings::SetDataDir(dir.path().string());
    EXPECT_EQ(Settings::GetInt("MISSION_INDEX"), 4);
}

TEST_F(SettingsStore, EveryValueWrittenReadsBackEqualIncludingTheExtremes) {
    const int ints[] = {INT_MIN, INT_MIN + 1, -1, 0, 1, INT_MAX};
    // Chosen for what text can lose: the sign of -0.0f, the smallest denormal, and FLT_MAX next to
    // its nearest neighbour, which need different digits.
    const float reals[] = {FLT_MAX,
                           -FLT_MAX,
                           FLT_MIN,
                           -FLT_MIN,
                           std::numeric_limits<float>::denorm_min(),
                           -0.0f,
                           0.0f,
                           0.1f,
                           1e-30f,
                           16777216.0f,
                           3.4e38f,
                           1.0f,
                           -2.5f,
                           std::nextafter(FLT_MAX, 0.0f)};
    // The length 8 is passed because a plain C string would stop at the zero byte inside. It
    // covers the 7 characters and the closing zero, so this text also ends in a zero byte.
    const std::string texts[] = {
        "", "Bell47", "Missão", "\"quoted\" \\ back", std::string("\x01\n\t\0end", 8), "\xF0\x9F\x9A\x81"};
    for (size_t i = 0; i < std::size(ints); ++i) {
        Settings::SetInt("I" + std::to_string(i), ints[i]);
    }
    for (size_t i = 0; i < std::size(reals); ++i) {
        Settings::SetFloat("F" + std::to_string(i), reals[i]);
    }
    for (size_t i = 0; i < std::size(texts); ++i) {
        Settings::SetString("T" + std::to_string(i), texts[i]);
    }
    LogCapture log;
    ASSERT_TRUE(Settings::Save());
    Settings::SetDataDir(dir.path().string());
    for (size_t i = 0; i < std::size(ints); ++i) {
        // The fallback 7 is not among the ints or the reals, nor "?" among the texts, so a lost
        // key cannot pass as a value read back.
        EXPECT_EQ(Settings::GetInt("I" + std::to_string(i), 7), ints[i]) << ints[i];
    }
    for (size_t i = 0; i < std::size(reals); ++i) {
        const float back = Settings::GetFloat("F" + std::to_string(i), 7);
        // Bits are compared because -0.0f == 0.0f is true, which would hide a lost sign.
        EXPECT_EQ(std::bit_cast<uint32_t>(back), std::bit_cast<uint32_t>(reals[i]))
            << reals[i] << " read " << back;
    }
    for (size_t i = 0; i < std::size(texts); ++i) {
        EXPECT_EQ(Settings::GetString("T" + std::to_string(i), "?"), texts[i]) << i;
    }
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.All();
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "settings.json.corrupt-1")) << FileText();
}

TEST_F(SettingsStore, OutOfRangeStoredNumbersAreRefusedWithAWarningAndTheRestIsKept) {
    // Four values are out of range: 18446744073709551615 is 2^64 - 1 and would become -1 if cut
    // down to an int, 99999999999 is above INT_MAX, -2147483649 is one below INT_MIN, and 1e39 is
    // above the largest float, about 3.4e38. They account for the four warnings counted below.
    dir.Write("settings.json", R"({"version": 1, "values": {
        "MISSION_INDEX": 18446744073709551615, "TUTORIAL": 99999999999, "CONTROLLER_TYPE": -2147483649,
        "VOLUME": 1e39, "Bell47_1": 1, "LAST_SELECTED_AIRCRAFT": "Bell206", "SPEED": 3.4028235e38}})");
    Settings::SetDataDir(dir.path().string());
    LogCapture log;
    Log::SetEchoToStderr(false);
    // This first Get reads the file and so sets off the warnings, which is why echo is off just
    // around it.
    EXPECT_EQ(Settings::GetInt("MISSION_INDEX", 0), 0) << "not -1";
    Log::SetEchoToStderr(true);
    EXPECT_EQ(Settings::GetInt("TUTORIAL", 0), 0);
    EXPECT_EQ(Settings::GetInt("CONTROLLER_TYPE", 1), 1);
    EXPECT_EQ(Settings::GetFloat("VOLUME", 0.5f), 0.5f);
    // Read as a double, 3.4028235e38 is slightly more than FLT_MAX, about 3.40282347e38. A range
    // check on the double would refuse a value that SetFloat itself had stored, so it has to be
    // rounded to a float first.
    EXPECT_EQ(Settings::GetFloat("SPEED"), FLT_MAX) << "the largest float's shortest form is in range";
    EXPECT_EQ(Settings::GetInt("Bell47_1"), 1) << "completions stay";
    EXPECT_EQ(Settings::GetString("LAST_SELECTED_AIRCRAFT"), "Bell206");
    EXPECT_EQ(log.Count(LogLevel::Warning), 4) << log.All();
    EXPECT_TRUE(log.Contains(LogLevel::Warning,
                             "values.MISSION_INDEX: 18446744073709551615 is out of range for a whole number; "
                             "the default is used"))
        << log.All();
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "values.VOLUME: 1e+39 is out of range for a real"))
        << log.All();
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.All();
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "settings.json.corrupt-1"));
}

TEST_F(SettingsStore, TextThatIsNotUtf8IsStoredWithReplacementsSoTheFlushCannotFail) {
    LogCapture log;
    Log::SetEchoToStderr(false);
    // The byte E3 opens a three-byte UTF-8 sequence, but "o" cannot continue it. By default
    // nlohmann's dump throws on such text, so the byte is replaced by U+FFFD (EF BF BD) when the
    // value is set.
    Settings::SetString("LAST_SELECTED_AIRCRAFT", "Miss\xE3o");
    // Keys are treated like values, with a warning of their own, so the number is found afterwards
    // under the replaced name.
    Settings::SetInt("Miss\xE3o_1", 1);
    Log::SetEchoToStderr(true);
    EXPECT_EQ(log.Count(LogLevel::Warning), 2) << log.All();
    EXPECT_EQ(Settings::GetString("LAST_SELECTED_AIRCRAFT"), "Miss\xEF\xBF\xBDo");
    ASSERT_TRUE(Settings::Save());
    Settings::SetDataDir(dir.path().string());
    EXPECT_EQ(Settings::GetString("LAST_SELECTED_AIRCRAFT"), "Miss\xEF\xBF\xBDo");
    EXPECT_EQ(Settings::GetInt("Miss\xEF\xBF\xBDo_1"), 1);
}

// Each round forks a child that flushes without pause, kills it after a random delay and reads
// what is on disk. The file must hold one complete generation, at least the first of that round,
// and nothing may have been moved aside as corrupt.
TEST_F(SettingsStore, AFlushKilledAtAnyMomentLeavesTheOldFileOrTheNewOne) {
    constexpr int kKeys = 200;
    constexpr int kKills = 200;
    // Kills must land inside flushes to prove anything; on a loaded machine more rounds may be needed for
    // that.
    constexpr int kWantMidFlush = 20;
    constexpr int kMaxRounds = 2000;
    // The fixed seed repeats the same series of delays; where a kill lands within a flush still
    // depends on the machine.
    std::mt19937 random(42);
    std::uniform_int_distribution<int> delayUs(0, 3000);
    int lastSeen = -1;
    int midFlush = 0; // kills that left a half-written temporary file behind
    // Runs at least 200 rounds, then goes on until 20 kills have hit a flush, and gives up after
    // 2000.
    for (int round = 0; round < kMaxRounds && (round < kKills || midFlush < kWantMidFlush); ++round) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child must not return into the test runner, so its loop has no exit and the kill is
        // what ends it.
        if (child == 0) {
            // Every flush writes one generation: all keys hold the same number. The parent hears when the
            // first one is down, so that each kill lands in a later one, however slow the machine.
            for (int generation = round * 100000;; ++generation) {
                for (int k = 0; k < kKeys; ++k) {
                    Settings::SetInt("KEY_" + std::to_string(k), generation);
                }
                // The length follows the generation, so the file changes size from flush to flush:
                // generation 100000 gives 100000 % 97 = 90 characters. Bytes left over from
                // another generation would show up as a wrong length.
                Settings::SetString("NOTE", std::string(static_cast<size_t>(generation % 97), 'x'));
                Settings::Save();
                if (generation == round * 100000) {
                    (void)!::write(ready[1], "1", 1);
                }
            }
        }
        char byte = 0;
        // Blocks until the child reports its first finished Save, so there is a complete file of
        // this round before the delay starts.
        ASSERT_EQ(::read(ready[0], &byte, 1), 1);
        ::close(ready[0]);
        ::close(ready[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        // A temporary file left by an earlier round is not counted again, because the child's
        // first finished Save has cleared it.
        midFlush += std::filesystem::exists(dir.path() / "settings.json.tmp") ? 1 : 0;

        LogCapture log;
        // Drops what the parent read in the round before, so the values below come from the file
        // the killed child left.
        Settings::SetDataDir(dir.path().string());
        int generation = Settings::GetInt("KEY_0", -1);
        for (int k = 0; k < kKeys; ++k) {
            ASSERT_EQ(Settings::GetInt("KEY_" + std::to_string(k), -1), generation) << "round " << round;
        }
        EXPECT_EQ(Settings::GetString("NOTE").size(), static_cast<size_t>(generation % 97));
        EXPECT_EQ(log.Count(LogLevel::Error), 0) << "round " << round << "\n" << log.All();
        EXPECT_GE(generation, round * 100000) << "the first flush of the round is on disk";
        // Rounds start 100000 apart, far more flushes than a child manages in its few
        // milliseconds, so a later round always has higher numbers. The first round may stop at 0,
        // hence lastSeen starts at -1. The highest start, 1999 x 100000, still fits an int.
        EXPECT_GT(generation, lastSeen);
        lastSeen = generation;
    }
    EXPECT_GE(midFlush, kWantMidFlush) << "the kills must land inside flushes to prove anything";
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        EXPECT_EQ(entry.path().filename().string().find("corrupt"), std::string::npos);
    }
}

TEST_F(SettingsStore, APipeInPlaceOfTheFileIsMovedAsideInsteadOfHangingTheBoot) {
    // Opening a pipe for reading blocks until something opens it for writing, so the store has to
    // look at the kind of file before opening it.
    ASSERT_EQ(::mkfifo((dir.path() / "settings.json").c_str(), 0600), 0);
    Settings::SetDataDir(dir.path().string());
    LogCapture log;
    Log::SetEchoToStderr(false);
    EXPECT_EQ(Settings::GetInt("MISSION_INDEX", 5), 5);
    Log::SetEchoToStderr(true);
    EXPECT_TRUE(
        log.Contains(LogLevel::Error, "is not a regular file; moved aside to settings.json.corrupt-1"))
        << log.All();
    Settings::SetInt("MISSION_INDEX", 1);
    EXPECT_TRUE(Settings::Save());
    // The pipe has left the name free, so Save creates an ordinary file there instead of writing
    // into the pipe.
    EXPECT_TRUE(std::filesystem::is_regular_file(dir.path() / "settings.json"));
}
