/*
 * Turns command-line options into process-wide settings, boots a world and steps it frame by frame
 * until something ends the run. Options go from ParseRunnerArgs through PrepareRun, which must
 * come before the world is made, to BootWorld, which asks for the first scene. Run then alternates
 * script actions with frames, keeping simulated time in now. A replay travels from PrepareRun to
 * BootWorld and the loop through the process-wide CommandLineReplay.
 */
#include "engine/runner/HeadlessRunner.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/data/InputAxes.h"
#include "engine/data/SceneManager.h"
#include "engine/data/Settings.h"
#include "engine/render/Offscreen.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/runner/ReplayFile.h"
#include "engine/runner/ScriptPlayer.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <ostream>

namespace engine {

namespace {

// The whole text has to be a number: "0.5s" leaves ptr short of end and is refused. from_chars
// also reads "inf" and "nan", which isfinite rejects, so the callers' range checks only meet
// finite values.
bool ParseNumber(const std::string& text, double& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

} // namespace

// Fills out while reading, so options before a faulty one are already set when this returns false.
// A repeated option overwrites its earlier value.
bool ParseRunnerArgs(int argc, const char* const* argv, RunnerOptions& out, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Takes the next argument whatever it looks like, even one starting with dashes, and moves
        // i past it so the loop does not read it as an option.
        auto value = [&](std::string& v) {
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
            v = argv[++i];
            return true;
        };
        std::string v;
        double number = 0;
        if (arg == "--headless") {
            out.headless = true;
        } else if (arg == "--frame-time") {
            if (!value(v) || !ParseNumber(v, number) || number <= 0 || number > 1) {
                // A missing value has already set error and that message is kept, so error must
                // come in empty for the range message to show.
                error = error.empty() ? "--frame-time needs seconds above 0 and at most 1, got \"" + v + "\""
                                      : error;
                return false;
            }
            out.frameTime = static_cast<float>(number);
        } else if (arg == "--seed") {
            if (!value(v)) {
                return false;
            }
            // from_chars takes no minus sign for an unsigned type, so "-1" fails, as do "12x"
            // (text left over) and a number beyond 64 bits.
            auto [ptr, ec] = std::from_chars(v.data(), v.data() + v.size(), out.seed);
            if (ec != std::errc() || ptr != v.data() + v.size()) {
                error = "--seed needs a whole number of 0 or more, got \"" + v + "\"";
                return false;
            }
        } else if (arg == "--max-time") {
            if (!value(v) || !ParseNumber(v, number) || number <= 0) {
                error = error.empty() ? "--max-time needs seconds above 0, got \"" + v + "\"" : error;
                return false;
            }
            out.maxTime = number;
        } else if (arg == "--data-dir") {
            if (!value(out.dataDir)) {
                return false;
            }
        } else if (arg == "--script") {
            if (!value(out.scriptPath)) {
                return false;
            }
        } else if (arg == "--phone") {
            out.phone = true;
        } else if (arg == "--replay") {
            if (!value(out.replayPath)) {
                return false;
            }
        } else if (arg == "--timedemo") {
            out.timedemo = true;
        } else if (arg == "--render-scale") {
            if (!value(v) || !ParseNumber(v, number) || number < kMinRenderScale || number > 1) {
                error =
                    error.empty()
                        ? "--render-scale needs a fraction of the screen from 0.25 to 1, got \"" + v + "\""
                        : error;
                return false;
            }
            out.renderScale = static_cast<float>(number);
        } else if (arg == "--assets") {
            if (!value(out.assetsDir)) {
                return false;
            }
        } else {
            error = "unknown option \"" + arg + "\" (see --help)";
            return false;
        }
    }
    if (out.timedemo && !out.scriptPath.empty()) {
        error = "--timedemo flies its own route and takes no --script";
        return false;
    }
    return true;
}

void PrepareRun(const RunnerOptions& options, RuntimePlatform platform) {
    if (!options.assetsDir.empty()) {
        Application::SetAssetsPath(options.assetsDir);
    }
    if (!options.dataDir.empty()) {
        Settings::SetDataDir(options.dataDir);
    }
    Application::SetPlatform(options.phone ? RuntimePlatform::Android : platform);
    Application::ResetQuit();
    // 0 means no scale was given; the default choice then replaces one set by an earlier run in
    // this process.
    QualitySettings::SetRenderScale(options.renderScale > 0
                                        ? RenderScaleChoice{options.renderScale, "command line"}
                                        : RenderScaleChoice{});
    // A replay of an earlier run in this process stored nothing, and leaves nothing behind.
    Settings::EndIsolated();
    uint64_t seed = options.seed;
    CommandLineReplay& replay = CommandLineReplay::Get();
    // Clears what an earlier replay left: a stale pending or over would mislead BootWorld and the
    // loop in Run.
    replay = {};
    if (!options.replayPath.empty()) {
        replay.requested = true;
        ReplayFile file;
        std::string error;
        // If either step fails, pending stays empty and seed, platform and screen size stay as
        // they were, while requested still tells that a replay was asked for.
        if (!ReadReplay(options.replayPath, file, error) ||
            !Settings::BeginIsolated(file.header.settings, error)) {
            Log::Error("replay not played: " + error);
        } else {
            seed = file.header.seed;
            if (file.header.mobile) {
                Application::SetPlatform(RuntimePlatform::Android);
            }
            if (platform == RuntimePlatform::Headless) {
                Screen::SetSize(file.header.screenWidth, file.header.screenHeight);
            }
            replay.pending = std::move(file);
        }
    }
    RunFacts::Get() = {seed, platform == RuntimePlatform::Headless};
    Random::Global().Seed(seed);
}

void BootWorld(World& world) {
    LoadInputAxes(world);
    if (CommandLineReplay::Get().pending && CommandLineReplay::Get().pending->header.mobile) {
        world.input().SetTouchSupported(true);
    }
    SceneManager::LoadScene(0);
}

HeadlessRunner::HeadlessRunner(RunnerOptions options) : options_(std::move(options)) {}

void HeadlessRunner::Apply(World& world, const ScriptAction& action, std::ostream& out) {
    player_.Apply(world, action, out);
}

int HeadlessRunner::Run(std::ostream& out) {
    // The route comes from the options because PrepareRun has not yet set the application's assets
    // path. Loading this early lets a script that does not load end the run with code 2 before
    // PrepareRun changes anything.
    const std::string scriptPath = options_.timedemo ? TimedemoScript(options_) : options_.scriptPath;
    if (!scriptPath.empty() && !player_.Load(scriptPath)) {
        return 2;
    }
    // Desktop rules with no devices: sound goes to the loopback device.
    PrepareRun(options_, RuntimePlatform::Headless);
    World world;
    // Nothing in a headless run reads the figures of a plan (dumps show the scene, screenshots draw a frame
    // of their own), so frames are not planned; without screenshots, which take the last frame's UI, they are
    // not even gathered.
    RenderSystem& render = world.GetSystem<RenderSystem>();
    render.SetBackend(std::make_unique<NullBackend>(false));
    render.SetGathersFrames(options_.timedemo || player_.takesScreenshots());
    // Has to come before BootWorld, which turns touch on for a mobile replay: set afterwards, a
    // false here would undo that.
    world.input().SetTouchSupported(options_.phone);
    if (options_.prepareWorld) {
        options_.prepareWorld(world);
    }
    OffscreenRenderer* offscreen = nullptr;
    if (options_.timedemo) {
        std::string error;
        std::unique_ptr<OffscreenRenderer> renderer =
            OffscreenRenderer::Create(Screen::width(), Screen::height(), error);
        if (!renderer) {
            Log::Error("timedemo: cannot draw offscreen: " + error);
            return 1;
        }
        // The render system takes ownership, so this pointer serves only for Finish and holds
        // while that backend stays installed.
        offscreen = renderer.get();
        render.SetBackend(std::move(renderer));
    }
    // A zero-length boot frame builds the first scene, so that actions at time 0 already find it.
    BootWorld(world);
    world.Frame(0);

    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    double now = 0;
    while (!Application::quitRequested()) {
        if (!scriptPath.empty()) {
            // Marks use real time, while RunDue is given the simulated now. Marking first lets the
            // pass in which the script ends still close the last frame.
            player_.FrameStarted(std::chrono::duration<double>(Clock::now() - start).count());
            if (!player_.RunDue(world, now, options_.frameTime, out)) {
                break;
            }
            // A script's new frame time already counts for the frame about to run, and stays until
            // changed again.
            if (player_.frameTime() > 0) {
                options_.frameTime = player_.frameTime();
            }
        } else if (!options_.replayPath.empty() && CommandLineReplay::Get().over) {
            break;
        }
        world.Frame(options_.frameTime);
        if (offscreen) {
            // Timed frames include the drawing, which GL would otherwise leave running.
            offscreen->Finish();
        }
        // A replay runs its own frame times.
        now += world.time().unscaledDeltaTime;
        // A thousandth of a frame of slack absorbs rounding in the sum. With frames of 1/30 s and
        // a limit of 1 s the threshold is about 0.99997 s, so the loop stops after 30 frames and
        // not 31.
        if (options_.maxTime > 0 && now >= options_.maxTime - options_.frameTime * 1e-3) {
            break;
        }
    }
    player_.WriteReport(out);
    out.flush();
    // The world still exists here, as it is destroyed only on return.
    Application::RunQuitHandlers();
    return 0;
}

std::string TimedemoScript(const RunnerOptions& options) {
    return (options.assetsDir.empty() ? Application::assetsPath() : options.assetsDir) + "/timedemo.jsonl";
}

} // namespace engine
