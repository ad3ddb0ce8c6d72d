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

#include <cstdio>
#include <cstring>
#include <iostream>
#include <vector>

namespace {

// The game in a window on the desktop, until the player quits.
int RunDesktop(const engine::RunnerOptions& options) {
    if (!options.scriptPath.empty()) {
        engine::Log::Warning("--script drives the headless runner only; add --headless to run it");
    }
    engine::WindowOptions windowOptions;
    windowOptions.title = "Rotor City";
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
    return engine::RunWindowed(world, *window, present);
}

void PrintHelp() {
    std::printf(
        "usage: rotorcity [--headless] [--autopilot] [--frame-time S] [--seed N] [--data-dir DIR]\n"
        "                 [--script FILE] [--assets DIR] [--max-time S]\n"
        "       rotorcity --list-components\n"
        "Without --headless the game opens in a window (F11 or Alt+Enter: full screen, F12: screenshot).\n"
        "--autopilot: the autopilot flies the selected mission (without a window the game then quits).\n"
        "The script format is described in the README. --list-components prints every component type that\n"
        "scene, template and aircraft files can name, with its fields, their types and their meanings.\n");
}

} // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            PrintHelp();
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
        options.assetsDir = ROTOR_ASSETS_DIR;
    }
    engine::Application::QuitOnSignals();
    if (!options.headless) {
        return RunDesktop(options);
    }
    engine::HeadlessRunner runner(options);
    return runner.Run(std::cout);
}
