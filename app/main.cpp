// Rotor City: starts the game in a desktop window, or the headless runner with --headless.

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/ComponentList.h"
#include "engine/data/Settings.h"
#include "engine/platform/RunWindowed.h"
#include "engine/platform/Window.h"
#include "engine/runner/HeadlessRunner.h"
#include "game/flow/GameController.h"
#include "game/toolkit/OrvoBuildConfig.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string_view>
#include <vector>

namespace {

// The game in a window on the desktop, until the player quits.
// A script (or the timedemo's route) plays into the window as in the headless runner, at its fixed frame
// time; the timedemo runs unpaced and without vsync so that it measures what the machine can draw.
int RunDesktop(const engine::RunnerOptions& options) {
    const std::string scriptPath = options.timedemo ? engine::TimedemoScript(options) : options.scriptPath;
    engine::ScriptPlayer player;
    if (!scriptPath.empty() && !player.Load(scriptPath)) {
        return 2;
    }
    engine::WindowOptions windowOptions;
    windowOptions.title = "Rotor City";
    windowOptions.vsync = !options.timedemo;
    engine::WindowFailure failure = engine::WindowFailure::None;
    std::string error;
    std::unique_ptr<engine::Window> window = engine::Window::Open(windowOptions, failure, error);
    if (!window) {
        if (failure == engine::WindowFailure::NoDisplay) {
            std::fprintf(stderr, "rotorcity: no display found; run `rotorcity --headless` to run the game "
                                 "without a window (see --help)\n");
            return 2;
        }
        std::fprintf(stderr, "rotorcity: %s\n", error.c_str());
        return 1;
    }
    engine::PrepareRun(options, engine::RuntimePlatform::LinuxPlayer);
    engine::World world;
    if (options.prepareWorld) {
        options.prepareWorld(world);
    }
    engine::BootWorld(world);
    engine::PresentOptions present;
    present.dataFolder = engine::Settings::dataDir();
    present.maxTime = options.maxTime;
    present.phone = options.phone;
    present.automaticRenderScale = options.renderScale <= 0;
    if (!scriptPath.empty()) {
        using Clock = std::chrono::steady_clock;
        const Clock::time_point start = Clock::now();
        present.fixedFrameTime = options.frameTime;
        present.unpaced = options.timedemo;
        // RunWindowed reads the frame time each frame, so a script's "frame" action changes it here too, as
        // it does headless.
        present.beforeFrame = [&player, &present, start](engine::World& w, double time) {
            player.FrameStarted(std::chrono::duration<double>(Clock::now() - start).count());
            const bool more = player.RunDue(w, time, present.fixedFrameTime, std::cout);
            if (player.frameTime() > 0) {
                present.fixedFrameTime = player.frameTime();
            }
            return more;
        };
    }
    const int code = engine::RunWindowed(world, *window, present);
    player.WriteReport(std::cout);
    return code;
}

// One line per option of the command line, in the order --help lists them.
struct OptionHelp {
    const char* option;  // the option and its value's placeholder
    const char* meaning; // what it does, one line
};
constexpr OptionHelp kOptions[] = {
    {"--headless", "run without a window, sound device or GPU (the headless runner)"},
    {"--autopilot", "the autopilot flies the selected mission (without a window the game then quits)"},
    {"--script FILE", "drive the game (headless or in the window) with a script of timed actions (README)"},
    {"--frame-time S",
     "unscaled seconds per headless or scripted frame, above 0 and at most 1 (default 1/30)"},
    {"--seed N", "seed of the game's random numbers (default 1)"},
    {"--max-time S", "stop after S seconds (default: run until quit)"},
    {"--data-dir DIR", "folder of the stored settings (default below)"},
    {"--replay FILE", "play a recorded flight back, in the window or headless (README: Replays)"},
    {"--phone", "play as on a phone: the mouse is a finger, the arrow keys tilt (a controller's tilt too)"},
    {"--timedemo", "fly a fixed route over downtown; print frames, mean fps, p95 frame time, peak memory"},
    {"--render-scale S",
     "draw the 3D view at this fraction of the window's size, 0.25 to 1 (default: by the renderer)"},
    {"--assets DIR", "folder of the game's content (default: the one installed with the game)"},
    {"--list-components", "print every component type data files can name, with its fields, and exit"},
    {"--version", "print the version and exit"},
    {"-h, --help", "print this help and exit"},
};

void PrintHelp() {
    std::printf(
        "usage: rotorcity [OPTION]...\n"
        "Rotor City, a helicopter flight game over a living city. Without --headless the game opens in a\n"
        "window (F11 or Alt+Enter: full screen, F12: screenshot).\n\n");
    for (const OptionHelp& o : kOptions) {
        std::printf("  %-18s %s\n", o.option, o.meaning);
    }
    std::printf("\nSettings are stored in $ROTORCITY_DATA_DIR, else $XDG_DATA_HOME/rotorcity, else\n"
                "~/.local/share/rotorcity.\n");
}

void PrintVersion() {
    const std::string_view version = game::OrvoBuildConfig::BUILD_VERSION;
    const std::string_view code = game::OrvoBuildConfig::BUILD_CODE_VERSION;
    std::printf("Rotor City %.*s (%.*s)\n", static_cast<int>(version.size()), version.data(),
                static_cast<int>(code.size()), code.data());
}

// The content folder: the one installed beside the game (<prefix>/share/rotorcity/assets for
// <prefix>/bin/rotorcity) when there is one, so that an installed game runs from any folder; else the source
// tree's, for a game run from its build folder.
std::string DefaultAssetsDir() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const std::filesystem::path installed = exe.parent_path() / ROTOR_INSTALLED_ASSETS_DIR;
        if (std::filesystem::is_directory(installed, ec)) {
            return installed.lexically_normal().string();
        }
    }
    return ROTOR_ASSETS_DIR;
}

} // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            PrintHelp();
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            PrintVersion();
            return 0;
        }
        if (std::strcmp(argv[i], "--list-components") == 0) {
            engine::WriteComponentList(std::cout);
            return 0;
        }
    }
    // The game's own option; the rest is the runner's.
    std::vector<const char*> runnerArgs;
    bool autopilot = false;
    for (int i = 0; i < argc; ++i) {
        if (i > 0 && std::strcmp(argv[i], "--autopilot") == 0) {
            autopilot = true;
        } else {
            runnerArgs.push_back(argv[i]);
        }
    }
    engine::RunnerOptions options;
    std::string error;
    if (!engine::ParseRunnerArgs(static_cast<int>(runnerArgs.size()), runnerArgs.data(), options, error)) {
        std::fprintf(stderr, "rotorcity: %s\n", error.c_str());
        return 2;
    }
    if (autopilot) {
        options.prepareWorld = [](engine::World&) { game::GameController::autopilotFlights() = true; };
    }
    if (options.assetsDir.empty()) {
        options.assetsDir = DefaultAssetsDir();
    }
    engine::Application::QuitOnSignals();
    if (!options.headless) {
        return RunDesktop(options);
    }
    engine::HeadlessRunner runner(options);
    return runner.Run(std::cout);
}
