/*
 * Runs the presenting loop: gives the window's backend to the render system, then polls events,
 * advances the world, presents and waits until a quit, the time limit or beforeFrame ends it. A
 * fixed frame time drives the world by that exact step while the waiting still follows the real
 * clock; otherwise the world gets the measured time. Failure to create a backend returns 1 before
 * any frame runs.
 */
#include "engine/platform/RunWindowed.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/platform/FramePacer.h"
#include "engine/platform/PlatformEvents.h"
#include "engine/platform/Screenshot.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>

namespace engine {

int RunWindowed(World& world, Window& window, const PresentOptions& options) {
    std::string error;
    std::unique_ptr<GlBackend> backend = window.CreateBackend(error);
    if (!backend) {
        Log::Error("window: " + error);
        return 1;
    }
    Log::Info("window: drawing with " + backend->rendererName());
    if (options.automaticRenderScale) {
        QualitySettings::SetRenderScale(QualitySettings::AutomaticRenderScale(
            backend->rendererName(), options.phone || Application::isMobilePlatform()));
    }
    const RenderScaleChoice& scale = QualitySettings::renderScaleChoice();
    // snprintf cuts a long reason to fit the buffer, terminator included.
    char line[128];
    std::snprintf(line, sizeof line, "window: render scale %g (%s)", static_cast<double>(scale.scale),
                  scale.reason.c_str());
    Log::Info(line);
    // Taken before the move below, because the screenshot code still needs the backend once the
    // render system owns it.
    GlBackend& gl = *backend;
    RenderSystem& render = world.GetSystem<RenderSystem>();
    render.SetBackend(std::move(backend));

    PlatformEvents events;
    events.SetPhoneMode(options.phone, world.input());
    FramePacer pacer;
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    auto now = [start] { return std::chrono::duration<double>(Clock::now() - start).count(); };
    const bool fixed = options.fixedFrameTime > 0;
    double gameTime = 0; // unscaled s the next frame starts at
    if (fixed) {
        world.Frame(0);
    }
    while (!Application::quitRequested()) {
        const WindowRequests requests = events.Poll(world);
        if (requests.toggleFullScreen) {
            Screen::SetFullScreen(!Screen::fullScreen());
        }
        window.Sync(events);
        if (options.beforeFrame && !options.beforeFrame(world, gameTime)) {
            break;
        }
        // Rounding matters: a step of 0.0167 gives 59.88, which must count as 60 and not be cut to
        // 59.
        const int fps = fixed ? static_cast<int>(std::lround(1 / options.fixedFrameTime))
                              : FramePacer::EffectiveRate(world.time().targetFrameRate);
        // BeginFrame runs even with a fixed step, since it also sets the due time used by the
        // sleep.
        const auto measured = static_cast<float>(FramePacer::Steady(pacer.BeginFrame(now(), fps), fps));
        world.Frame(fixed ? options.fixedFrameTime : measured);
        gameTime += fixed ? options.fixedFrameTime : measured;
        if (requests.screenshot) {
            std::string path;
            // Pixels are read before Present, as the back buffer's contents are undefined after a
            // swap.
            if (SaveScreenshot(gl.ReadPixels(), options.dataFolder, path, error)) {
                Log::Info("screenshot saved: " + path);
            } else {
                Log::Error("screenshot: " + error);
            }
        }
        window.Present();
        if (options.maxTime > 0 && world.time().unscaledTime >= options.maxTime) {
            break;
        }
        const int refresh = window.refreshRate();
        // With vsync, 60 fps on a 60 Hz screen is paced by Present alone; 30 fps on that screen
        // still needs the sleep.
        if (!options.unpaced && (!window.vsync() || refresh <= 0 || fps < refresh)) {
            std::this_thread::sleep_until(start + std::chrono::duration_cast<Clock::duration>(
                                                      std::chrono::duration<double>(pacer.nextFrameTime())));
        }
    }
    // The GL backend goes while the window's context still exists.
    render.SetBackend(nullptr);
    Application::RunQuitHandlers();
    return 0;
}

} // namespace engine
