#include "engine/data/Settings.h"

#include "DataTestSupport.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace engine;

namespace {

class SettingsStore : public ::testing::Test {
protected:
    SettingsStore() { Settings::SetDataDir(dir.path().string()); }
    ~SettingsStore() override { Settings::SetDataDir(""); }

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
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "settings.json.tmp"));

    Settings::SetDataDir(dir.path().string()); // read back from disk
    EXPECT_EQ(Settings::GetInt("MISSION_INDEX"), 2);
    EXPECT_EQ(Settings::GetFloat("VOLUME"), 0.1f);
    EXPECT_EQ(Settings::GetString("LAST_SELECTED_AIRCRAFT"), "Bell206");
    EXPECT_EQ(Settings::ToJson().dump(),
              R"({"LAST_SELECTED_AIRCRAFT":"Bell206","MISSION_INDEX":2,"VOLUME":0.1})");

    Settings::DeleteAll();
    EXPECT_EQ(Settings::ToJson().dump(), "{}");
}

TEST_F(SettingsStore, QuittingFlushesPendingChanges) {
    Settings::SetInt("CONTROLLER_TYPE", 1);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "settings.json"));
    Application::RunQuitHandlers();
    EXPECT_NE(FileText().find("\"CONTROLLER_TYPE\": 1"), std::string::npos) << FileText();
}

TEST_F(SettingsStore, NonFiniteRealsAreRefused) {
    LogCapture log;
    Log::SetEchoToStderr(false);
    Settings::SetFloat("BAD", std::nanf(""));
    Log::SetEchoToStderr(true);
    EXPECT_FALSE(Settings::HasKey("BAD"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "settings: BAD cannot hold"));
}

TEST_F(SettingsStore, TheEnvironmentNamesTheFolderUnlessTheRunnerDid) {
    ::setenv("ROTORCITY_DATA_DIR", "/tmp/rotor-env-dir", 1);
    Settings::SetDataDir("");
    EXPECT_EQ(Settings::dataDir(), "/tmp/rotor-env-dir");
    Settings::SetDataDir(dir.path().string());
    EXPECT_EQ(Settings::filePath(), (dir.path() / "settings.json").string());
    ::unsetenv("ROTORCITY_DATA_DIR");
    ::setenv("XDG_DATA_HOME", "/tmp/rotor-xdg", 1);
    Settings::SetDataDir("");
    EXPECT_EQ(Settings::dataDir(), "/tmp/rotor-xdg/rotorcity");
    ::unsetenv("XDG_DATA_HOME");
}

TEST_F(SettingsStore, AnUnreadableFileIsMovedAsideAndTheGameStartsWithDefaults) {
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"truncated", R"({"version": 1, "values": {"MISSION_INDEX": 2, "LAST)"},
        {"empty", ""},
        {"not JSON", "MISSION_INDEX=2\n"},
        {"wrong top level", "[1, 2, 3]"},
        {"unknown version", R"({"version": 9, "values": {}})"},
        {"value of a wrong type", R"({"version": 1, "values": {"MISSION_INDEX": true}})"},
        {"nested value", R"({"version": 1, "values": {"MISSION_INDEX": {"n": 2}}})"},
        {"whole number too big", R"({"version": 1, "values": {"MISSION_INDEX": 99999999999}})"},
    };
    int n = 0;
    for (const auto& [what, text] : cases) {
        ++n;
        dir.Write("settings.json", text);
        Settings::SetDataDir(dir.path().string());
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
    Settings::SetInt("MISSION_INDEX", 4);
    EXPECT_TRUE(Settings::Save());
    Settings::SetDataDir(dir.path().string());
    EXPECT_EQ(Settings::GetInt("MISSION_INDEX"), 4);
}

TEST_F(SettingsStore, AFlushKilledAtAnyMomentLeavesTheOldFileOrTheNewOne) {
    constexpr int kKeys = 200;
    constexpr int kKills = 200;
    // Kills must land inside flushes to prove anything; on a loaded machine more rounds may be needed for
    // that.
    constexpr int kWantMidFlush = 20;
    constexpr int kMaxRounds = 2000;
    std::mt19937 random(42);
    std::uniform_int_distribution<int> delayUs(0, 3000);
    int lastSeen = -1;
    int midFlush = 0; // kills that left a half-written temporary file behind
    for (int round = 0; round < kMaxRounds && (round < kKills || midFlush < kWantMidFlush); ++round) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Every flush writes one generation: all keys hold the same number. The parent hears when the
            // first one is down, so that each kill lands in a later one, however slow the machine.
            for (int generation = round * 100000;; ++generation) {
                for (int k = 0; k < kKeys; ++k) {
                    Settings::SetInt("KEY_" + std::to_string(k), generation);
                }
                Settings::SetString("NOTE", std::string(static_cast<size_t>(generation % 97), 'x'));
                Settings::Save();
                if (generation == round * 100000) {
                    (void)!::write(ready[1], "1", 1);
                }
            }
        }
        char byte = 0;
        ASSERT_EQ(::read(ready[0], &byte, 1), 1);
        ::close(ready[0]);
        ::close(ready[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        midFlush += std::filesystem::exists(dir.path() / "settings.json.tmp") ? 1 : 0;

        LogCapture log;
        Settings::SetDataDir(dir.path().string());
        int generation = Settings::GetInt("KEY_0", -1);
        for (int k = 0; k < kKeys; ++k) {
            ASSERT_EQ(Settings::GetInt("KEY_" + std::to_string(k), -1), generation) << "round " << round;
        }
        EXPECT_EQ(Settings::GetString("NOTE").size(), static_cast<size_t>(generation % 97));
        EXPECT_EQ(log.Count(LogLevel::Error), 0) << "round " << round << "\n" << log.All();
        EXPECT_GE(generation, round * 100000) << "the first flush of the round is on disk";
        EXPECT_GT(generation, lastSeen);
        lastSeen = generation;
    }
    EXPECT_GE(midFlush, kWantMidFlush) << "the kills must land inside flushes to prove anything";
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        EXPECT_EQ(entry.path().filename().string().find("corrupt"), std::string::npos);
    }
}
