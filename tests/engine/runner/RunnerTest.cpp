/*
 * Drives headless runs from a script text to their output and checks the exit code, the JSON lines
 * the run dumps and what it prints to stderr. Most tests put a script in the temp folder, build a
 * fresh HeadlessRunner for it and compare what comes back. The option test calls ParseRunnerArgs
 * and PrepareRun without running a game, and the UTF-8 test hands one action straight to Apply.
 * The platform, the render scale and the quit state belong to the process rather than to a runner,
 * so the tests that change them put them back before they end.
 */
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/runner/HeadlessRunner.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace engine;

namespace {

// The stream is a temporary, so it is flushed and closed at the end of its statement, before the
// path is handed to a runner. A file left by an earlier call with the same name is overwritten.
std::string WriteScript(const std::string& name, const std::string& text) {
    std::filesystem::path p = std::filesystem::temp_directory_path() / ("rotor_runner_" + name);
    std::ofstream(p) << text;
    return p.string();
}

// Runs the script once and returns the exit code, replacing whatever output held. The data folder
// is emptied first: files saved by an earlier run would otherwise be there for the next one, and
// two runs with the same seed could differ.
int RunOnce(const std::string& script, std::string& output, uint64_t seed = 7) {
    RunnerOptions options;
    options.headless = true;
    options.seed = seed;
    options.assetsDir = ROTOR_TEST_DATA_DIR "/runner";
    options.scriptPath = script;
    options.dataDir = (std::filesystem::temp_directory_path() / "rotor_runner_data").string();
    std::filesystem::remove_all(options.dataDir);
    std::ostringstream out;
    int code = HeadlessRunner(options).Run(out);
    output = out.str();
    return code;
}

// The lines are out of time order on purpose: the key at 0.2 stands below the set at 0.5. Two
// dumps share the time 2 and come out in file order, which the indices into the parsed dumps rely
// on.
const char* kScript = "{\"at\":0,\"screen\":[1920,1080]}\n"
                      "{\"at\":0.5,\"set\":\"Crate:Rigidbody.velocity\",\"value\":[3,0,1]}\n"
                      "{\"at\":0.2,\"key\":\"c\",\"state\":\"down\"}\n"
                      "{\"at\":1,\"dump\":\"Player\"}\n"
                      "{\"at\":1.5,\"set\":\"Crate.position\",\"value\":[0,10,0]}\n"
                      "{\"at\":2,\"dump\":\"*\"}\n"
                      "{\"at\":2,\"dump\":\"Rigidbody\"}\n"
                      "{\"at\":2.5,\"quit\":true}\n";

} // namespace

TEST(Runner, SameSeedAndScriptGiveIdenticalOutput) {
    std::string path = WriteScript("determinism.jsonl", kScript);
    std::string first, second;
    // ASSERT rather than EXPECT: two runs that both fail early could leave equal, empty outputs
    // and pass the comparison.
    ASSERT_EQ(RunOnce(path, first), 0);
    ASSERT_EQ(RunOnce(path, second), 0);
    EXPECT_EQ(first, second);

    // The dumps show the scripted changes landing.
    std::istringstream lines(first);
    std::string line;
    std::vector<nlohmann::json> dumps;
    // A dump takes exactly one output line, so each line is parsed by itself. A line that is not
    // JSON makes parse throw, which fails the test.
    while (std::getline(lines, line)) {
        dumps.push_back(nlohmann::json::parse(line));
    }
    ASSERT_EQ(dumps.size(), 3u);
    EXPECT_EQ(dumps[0]["dump"], "Player");
    // The script asked for "Player" and gets an object named "Crate", so the target was matched by
    // something other than the object's name.
    EXPECT_EQ(dumps[0]["value"]["name"], "Crate");
    EXPECT_LT(dumps[0]["value"]["position"][1].get<float>(), 3.0f) << "the crate fell";
    EXPECT_GT(dumps[0]["value"]["position"][0].get<float>(), 0.5f) << "the scripted push moved it along x";
    EXPECT_TRUE(dumps[1]["value"].is_array());
    // The crate is lifted to y = 10 at 1.5 s and dumped at 2 s. With gravity near 9.8, half a
    // second of falling gives about -4.9, inside the bounds; a fall unbroken since the push at 0.5
    // s would be near -14.7.
    EXPECT_GT(dumps[2]["value"]["fields"]["velocity"][1].get<float>(), -6.0f);
    EXPECT_LT(dumps[2]["value"]["fields"]["velocity"][1].get<float>(), -1.0f)
        << "falling again after the move";
}

TEST(Runner, MalformedScriptStopsWithItsLineNumber) {
    // The first line is valid and would dump at time 0. That the output stays empty shows that the
    // whole script is parsed before its first action runs.
    std::string path = WriteScript("bad.jsonl", "{\"at\":0,\"dump\":\"*\"}\n{\"at\":1,\"jump\":true}\n");
    std::string out;
    // The capture has to begin before the run and is ended by GetCapturedStderr, which also
    // returns the text.
    testing::internal::CaptureStderr();
    EXPECT_EQ(RunOnce(path, out), 2);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("bad.jsonl:2: no action"), std::string::npos) << err;
    EXPECT_TRUE(out.empty());
}

TEST(Runner, MissingTargetsAreLoggedAndTheRunGoesOn) {
    // Two actions fail at time 0 in different ways: one names an object that does not exist, the
    // other finds the Rigidbody but not the field. The dump at 0.1 comes after both, so its output
    // proves that the run continued.
    std::string path =
        WriteScript("missing.jsonl", "{\"at\":0,\"call\":\"NoSuchThing.Go\"}\n"
                                     "{\"at\":0,\"set\":\"Crate:Rigidbody.noField\",\"value\":1}\n"
                                     "{\"at\":0.1,\"dump\":\"Crate\"}\n"
                                     "{\"at\":0.2,\"quit\":true}\n");
    std::string out;
    testing::internal::CaptureStderr();
    EXPECT_EQ(RunOnce(path, out), 0);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(
        err.find("script line 1: call NoSuchThing.Go: no component of type or object named \"NoSuchThing\""),
        std::string::npos)
        << err;
    EXPECT_NE(err.find("Rigidbody has no declared field noField"), std::string::npos) << err;
    EXPECT_NE(out.find("\"dump\":\"Crate\""), std::string::npos);
}

TEST(RunnerArgs, OptionsAndTheirErrors) {
    // The first entry stands for the program name, as in main, and is included in the count of 8.
    const char* good[] = {"rotorcity", "--headless", "--frame-time", "0.02",
                          "--seed",    "42",         "--max-time",   "3"};
    RunnerOptions o;
    std::string error;
    ASSERT_TRUE(ParseRunnerArgs(8, good, o, error)) << error;
    EXPECT_TRUE(o.headless);
    EXPECT_FLOAT_EQ(o.frameTime, 0.02f);
    EXPECT_EQ(o.seed, 42u);
    EXPECT_FALSE(o.phone);

    // --phone makes the game believe it runs on a phone, in the window and headless alike.
    const char* phone[] = {"rotorcity", "--phone"};
    RunnerOptions p;
    ASSERT_TRUE(ParseRunnerArgs(2, phone, p, error)) << error;
    // The caller passes LinuxPlayer, yet the platform reads Android afterwards: the phone option
    // wins over the platform given.
    PrepareRun(p, RuntimePlatform::LinuxPlayer);
    EXPECT_EQ(Application::platform(), RuntimePlatform::Android);
    // The platform is static state, so it is set back here before later tests read it.
    Application::SetPlatform(RuntimePlatform::Headless);

    EXPECT_FALSE(o.timedemo);
    const char* timedemo[] = {"rotorcity", "--timedemo", "--assets", "content"};
    // This parses into o a second time, on top of the values from the first call, so the flag is
    // checked to be false just before.
    ASSERT_TRUE(ParseRunnerArgs(4, timedemo, o, error)) << error;
    EXPECT_TRUE(o.timedemo);
    // The script path is built from the assets folder: "content" gives "content/timedemo.jsonl".
    EXPECT_EQ(TimedemoScript(o), "content/timedemo.jsonl");

    // --render-scale is set for the run; without it a run draws at full size until a window chooses.
    const char* scaled[] = {"rotorcity", "--render-scale", "0.5"};
    RunnerOptions r;
    ASSERT_TRUE(ParseRunnerArgs(3, scaled, r, error)) << error;
    EXPECT_FLOAT_EQ(r.renderScale, 0.5f);
    PrepareRun(r, RuntimePlatform::Headless);
    EXPECT_FLOAT_EQ(QualitySettings::renderScale(), 0.5f);
    EXPECT_EQ(QualitySettings::renderScaleChoice().reason, "command line");
    // Default options bring the scale back to 1. Without this step the 0.5 would stay set for
    // whatever runs next in the process.
    PrepareRun(RunnerOptions{}, RuntimePlatform::Headless);
    EXPECT_FLOAT_EQ(QualitySettings::renderScale(), 1);

    // An argument list that must be refused, and a part of the message it must give.
    struct Case {
        std::vector<const char*> argv;
        const char* why;
    };
    // The values cover zero, text in place of a number, a negative seed for an unsigned field, an
    // option at the end with its value missing, and two options that exclude each other. For the
    // render scale, 0.2 lies just under the lower limit of 0.25 and 1.5 above the upper limit of
    // 1.
    const Case bad[] = {
        {{"rotorcity", "--frame-time", "0"}, "--frame-time needs"},
        {{"rotorcity", "--frame-time", "fast"}, "--frame-time needs"},
        {{"rotorcity", "--seed", "-3"}, "--seed needs"},
        {{"rotorcity", "--script"}, "--script needs a value"},
        {{"rotorcity", "--fly"}, "unknown option \"--fly\""},
        {{"rotorcity", "--timedemo", "--script", "mine.jsonl"}, "--timedemo flies its own route"},
        {{"rotorcity", "--render-scale", "0.2"},
         "--render-scale needs a fraction of the screen from 0.25 to 1"},
        {{"rotorcity", "--render-scale", "1.5"}, "--render-scale needs"},
        {{"rotorcity", "--render-scale", "half"}, "got \"half\""},
        {{"rotorcity", "--render-scale"}, "--render-scale needs a value"},
    };
    for (const Case& c : bad) {
        // Options and message are new for each case, so text left by the previous case cannot
        // satisfy the check.
        RunnerOptions x;
        std::string e;
        EXPECT_FALSE(ParseRunnerArgs(static_cast<int>(c.argv.size()), c.argv.data(), x, e));
        EXPECT_NE(e.find(c.why), std::string::npos) << e;
    }
}

TEST(Runner, AScriptThatIsNotARegularFileStopsTheRunWithCode2) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "rotor_runner_folder.jsonl";
    const std::filesystem::path fifo = std::filesystem::temp_directory_path() / "rotor_runner_fifo.jsonl";
    // Leftovers of an aborted run are removed first, because mkfifo fails when its path already
    // exists.
    std::filesystem::remove_all(folder);
    std::filesystem::remove(fifo);
    std::filesystem::create_directories(folder);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The folder has a script's file extension, so the name alone does not give it away. The
    // missing file is looked for inside that folder, which was just created empty.
    const std::pair<std::filesystem::path, const char*> cases[] = {
        {folder, "is a folder, not a file"},
        // A pipe with no writer would block a plain open for ever.
        {fifo, "is not a regular file"},
        {folder / "missing.jsonl", "no such file"},
    };
    for (const auto& [path, why] : cases) {
        std::string out;
        testing::internal::CaptureStderr();
        EXPECT_EQ(RunOnce(path.string(), out), 2) << path;
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("cannot read the script \"" + path.string() + "\": " + why), std::string::npos)
            << err;
    }
    std::filesystem::remove_all(folder);
    std::filesystem::remove(fifo);
}

TEST(Runner, FramesAreGatheredOnlyWhenTheScriptTakesAScreenshot) {
    // The screenshot lies after the quit: only that the script holds one counts.
    const std::pair<const char*, bool> cases[] = {
        {"{\"at\":0,\"quit\":true}\n", false},
        {"{\"at\":0,\"quit\":true}\n{\"at\":5,\"screenshot\":\"never.png\"}\n", true},
    };
    for (const auto& [text, gathers] : cases) {
        RunnerOptions options;
        options.headless = true;
        options.assetsDir = ROTOR_TEST_DATA_DIR "/runner";
        options.scriptPath = WriteScript("gathering.jsonl", text);
        options.dataDir = (std::filesystem::temp_directory_path() / "rotor_runner_data").string();
        std::filesystem::remove_all(options.dataDir);
        // Starts as the opposite of the expected value, so the test also fails if the prepareWorld
        // hook is not called.
        bool gathered = !gathers;
        // The world exists only inside Run, so the hook is the place to read the flag. By then the
        // runner must already have decided whether frames are gathered.
        options.prepareWorld = [&](World& world) {
            gathered = world.GetSystem<RenderSystem>().gathersFrames();
        };
        std::ostringstream out;
        ASSERT_EQ(HeadlessRunner(options).Run(out), 0) << text;
        EXPECT_EQ(gathered, gathers) << text;
    }
}

TEST(Runner, DumpsReplaceBytesThatAreNotUtf8InsteadOfAborting) {
    World world;
    // 0xE3 opens a three-byte UTF-8 sequence, but the "o" after it is not a continuation byte, so
    // the name is invalid UTF-8. The JSON library throws on such text by default when it writes it
    // out.
    world.CreateObject("Miss\xE3o");
    RunnerOptions options;
    HeadlessRunner runner(options);
    ScriptAction dump;
    dump.kind = "dump";
    dump.action = {{"at", 0}, {"dump", "*"}};
    std::ostringstream out;
    runner.Apply(world, dump, out);
    // The bytes EF BF BD are U+FFFD, the replacement character. It takes the place of the bad
    // byte, and the "o" behind it survives.
    EXPECT_NE(out.str().find("\"name\":\"Miss\xEF\xBF\xBDo\""), std::string::npos) << out.str();
    // With exceptions switched off, parse returns a discarded value for bad input, so a failure
    // shows up as a failed check.
    EXPECT_FALSE(nlohmann::json::parse(out.str(), nullptr, false).is_discarded());
}

TEST(Runner, SigtermAndSigintEndTheRunCleanlyThroughTheQuitHandlers) {
    for (int signal : {SIGTERM, SIGINT}) {
        // The handlers must be in place before the sender thread starts, since the default action
        // of both signals ends the whole test process.
        Application::QuitOnSignals();
        bool flushed = false;
        int handler = Application::AddQuitHandler([&flushed] { flushed = true; });
        RunnerOptions options;
        options.headless = true;
        options.assetsDir = ROTOR_TEST_DATA_DIR "/runner";
        // An hour of run time, so that the limit does not end the run before the signal arrives.
        options.maxTime = 3600;
        // The delay gives Run time to get going on the main thread. The signal goes to the
        // process, not to this thread.
        std::thread sender([signal] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            ::kill(::getpid(), signal);
        });
        LogCapture log;
        std::ostringstream out;
        testing::internal::CaptureStderr();
        const int code = HeadlessRunner(options).Run(out);
        testing::internal::GetCapturedStderr();
        sender.join();
        // The handler holds a reference to flushed, which goes out of scope at the end of this
        // round.
        Application::RemoveQuitHandler(handler);
        EXPECT_EQ(code, 0) << signal;
        EXPECT_TRUE(flushed) << "the settings flush on quit ran, signal " << signal;
        EXPECT_TRUE(
            log.Contains(LogLevel::Info, signal == SIGTERM ? "quitting on SIGTERM" : "quitting on SIGINT"))
            << log.All();
        // The quit state would otherwise carry over from the SIGTERM round into the SIGINT round.
        Application::ResetQuit();
    }
}
