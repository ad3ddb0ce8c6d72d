#pragma once
// Runs the scene chain with no window, sound device or GPU, at a fixed frame time, seeded, optionally driven
// by a script of timed input and calls. Same seed and same script give byte-identical output.

#include "engine/core/Application.h"
#include "engine/runner/ScriptPlayer.h"

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>

namespace engine {

class World;

struct RunnerOptions {
    bool headless = false;       // --headless
    float frameTime = 1.0f / 30; // --frame-time S: unscaled seconds per frame
    uint64_t seed = 1;           // --seed N
    std::string dataDir;         // --data-dir DIR: where stored settings live (else the environment or XDG)
    std::string scriptPath;      // --script FILE
    std::string replayPath;      // --replay FILE: a recorded flight to play back
    std::string assetsDir;       // --assets DIR: the game's content folder
    double maxTime = -1;         // --max-time S: stop after this much unscaled time; -1 runs until quit
    bool phone = false;          // --phone: the game runs as on a phone (touch screen, tilt)
    // Called on the new world before its first scene loads: the game's own options go in here.
    std::function<void(World&)> prepareWorld;
    bool timedemo = false; // --timedemo: fly the timed route of the content folder's timedemo script
    // --render-scale S: cameras draw at this fraction of the screen's width and height, 0.25 to 1; 0 leaves
    // the choice to the window (by its renderer) and draws offscreen at full size.
    float renderScale = 0;
};

// Reads the command line; false with a one-line error for anything it does not understand.
bool ParseRunnerArgs(int argc, const char* const* argv, RunnerOptions& out, std::string& error);

// Process set-up shared by the headless and windowed runs, before the world exists: content folder, settings
// folder, the platform the game believes it runs on (a phone's with --phone), the seed, the render scale
// (--render-scale, else full size until the window chooses one). With --replay, the
// replay is read and its seed, platform, screen size (headless) and settings used (the settings isolated:
// nothing is stored); one error line when it cannot be, and the game starts as without it.
void PrepareRun(const RunnerOptions& options, RuntimePlatform platform);
// Loads the input axes into a new world and asks for the first scene of the build list (built at the end of
// the world's next frame).
void BootWorld(World& world);

// The timedemo's route: "timedemo.jsonl" in the options' content folder (else the application's).
std::string TimedemoScript(const RunnerOptions& options);

class HeadlessRunner {
public:
    explicit HeadlessRunner(RunnerOptions options);
    // Boots the first scene of the build list and runs until the script quits, the game quits or the time
    // limit. Dumps and call results go to out, one JSON line each. The timedemo draws every frame offscreen
    // and writes its frame report at the end. Returns the process exit code.
    int Run(std::ostream& out);

    // Applies one script action to the running world (public for tests).
    void Apply(World& world, const ScriptAction& action, std::ostream& out);

private:
    RunnerOptions options_;
    ScriptPlayer player_;
};

} // namespace engine
