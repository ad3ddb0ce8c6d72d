/*
 * Opens an SDL window with an OpenGL context and keeps it in step with the engine's Screen state.
 * Open goes through display check, video subsystem, window and context in that order, and undoes
 * what it started when a step fails. Afterwards Sync carries the full-screen and sleep settings
 * from Screen to SDL, and the drawable size and pixel scale from SDL to Screen and the event pump.
 * Teardown runs backwards: context, window, video subsystem.
 */
#include "engine/platform/Window.h"

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/platform/PlatformEvents.h"
#include "engine/platform/SdlSubsystems.h"

#include <SDL.h>
#include <cstdlib>
#include <string_view>

namespace engine {

namespace {

SDL_Window* Sdl(void* window) {
    return static_cast<SDL_Window*>(window);
}

// A context of the given version and profile on the window, made current; null when the driver has none.
SDL_GLContext TryContext(SDL_Window* window, int major, int minor, int profile) {
    // SDL keeps these attributes globally and reads them when a context is created, so each try
    // sets all four; otherwise the ES try would inherit the forward-compatible flag from the core
    // one.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, major);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, minor);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, profile);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS,
                        profile == SDL_GL_CONTEXT_PROFILE_CORE ? SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG : 0);
    return SDL_GL_CreateContext(window);
}

} // namespace

std::unique_ptr<Window> Window::Open(const WindowOptions& options, WindowFailure& failure,
                                     std::string& error) {
    // The failure kind is set ahead of the steps it covers, so the early returns need only fill in
    // error. A window that cannot be made is therefore reported as NoContext.
    failure = WindowFailure::NoDisplay;
    // Without a display server to name, SDL would go through every driver it has (and the Wayland client
    // library complains on the terminal while it does); a driver chosen in SDL_VIDEODRIVER is still tried.
    if (std::getenv("SDL_VIDEODRIVER") == nullptr && std::getenv("DISPLAY") == nullptr &&
        std::getenv("WAYLAND_DISPLAY") == nullptr) {
        error = "no display: neither DISPLAY nor WAYLAND_DISPLAY is set";
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no display: ") + SDL_GetError();
        return nullptr;
    }
    // SDL falls back to drivers that show nothing when no display server answers; for a window a player
    // looks at, those count as no display.
    const std::string_view driver = SDL_GetCurrentVideoDriver();
    if (driver == "dummy" || driver == "offscreen") {
        error = "no display: SDL found only its \"" + std::string(driver) + "\" video driver";
        platform_detail::StopSdlSubsystems(SDL_INIT_VIDEO);
        return nullptr;
    }
    failure = WindowFailure::NoContext;
    // The constructor is private, which rules out std::make_unique.
    std::unique_ptr<Window> w(new Window());
    // SDL chooses the window's pixel format from these attributes, so they must be set before
    // SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullScreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    SDL_Window* window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, options.width, options.height, flags);
    if (window == nullptr) {
        error = std::string("the window cannot be made: ") + SDL_GetError();
        // window_ is still null here, so the destructor will not stop the video subsystem and it
        // has to be done by hand.
        platform_detail::StopSdlSubsystems(SDL_INIT_VIDEO);
        return nullptr;
    }
    // From here on the destructor of w destroys the window and stops the video subsystem, which is
    // why the failed context below just returns.
    w->window_ = window;
    w->fullScreen_ = options.fullScreen;
    SDL_SetWindowMinimumSize(window, 320, 180);
    // The game has no text fields; without text input no input method sits between the keys and the game.
    SDL_StopTextInput();
    SDL_GLContext context = TryContext(window, 3, 3, SDL_GL_CONTEXT_PROFILE_CORE);
    if (context == nullptr) {
        // Copied at once, because the second try can replace SDL's error text.
        const std::string coreError = SDL_GetError();
        context = TryContext(window, 3, 0, SDL_GL_CONTEXT_PROFILE_ES);
        if (context == nullptr) {
            error = "no OpenGL 3.3 core context (" + coreError + ") nor OpenGL ES 3.0 context (" +
                    SDL_GetError() + ")";
            return nullptr;
        }
    }
    w->context_ = context;
    // Stays false when the driver refuses the interval, so callers see what swaps really do and
    // not what was asked for. Swap intervals apply to the current context, so this has to follow
    // its creation.
    w->vsync_ = options.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!options.vsync) {
        SDL_GL_SetSwapInterval(0);
    }
    float dpi = 0;
    // When the display's dpi is unknown, Screen keeps the value it had.
    if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(window), &dpi, nullptr, nullptr) == 0) {
        Screen::SetDpi(dpi);
    }
    Screen::SetFullScreen(options.fullScreen);
    int pixelsW = 0, pixelsH = 0;
    SDL_GL_GetDrawableSize(window, &pixelsW, &pixelsH);
    Screen::SetSize(pixelsW, pixelsH);
    failure = WindowFailure::None;
    Log::Info("window: " + std::to_string(pixelsW) + " x " + std::to_string(pixelsH) + " on " +
              std::string(driver) + (w->vsync_ ? ", vsync" : ", no vsync"));
    return w;
}

Window::~Window() {
    if (context_ != nullptr) {
        SDL_GL_DeleteContext(context_);
    }
    // A non-null window_ also means this object still holds the video subsystem; a failed Open
    // that already stopped it leaves window_ null, so it is not stopped twice.
    if (window_ != nullptr) {
        SDL_DestroyWindow(Sdl(window_));
        platform_detail::StopSdlSubsystems(SDL_INIT_VIDEO);
    }
}

void Window::Sync(PlatformEvents& events) {
    SDL_Window* window = Sdl(window_);
    if (Screen::fullScreen() != fullScreen_) {
        // Recorded before the switch is tried, so a refused switch logs one warning and is not
        // tried again every frame.
        fullScreen_ = Screen::fullScreen();
        if (SDL_SetWindowFullscreen(window, fullScreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
            Log::Warning(std::string("window: full screen cannot be switched: ") + SDL_GetError());
        }
    }
    // sleepApplied_ makes the first Sync set the screen saver even when the timeout equals the
    // field's initial value.
    if (!sleepApplied_ || Screen::sleepTimeout() != sleepTimeout_) {
        sleepApplied_ = true;
        sleepTimeout_ = Screen::sleepTimeout();
        if (sleepTimeout_ == SleepTimeout::NeverSleep) {
            SDL_DisableScreenSaver();
        } else {
            SDL_EnableScreenSaver();
        }
    }
    int pointsW = 0, pointsH = 0, pixelsW = 0, pixelsH = 0;
    SDL_GetWindowSize(window, &pointsW, &pointsH);
    SDL_GL_GetDrawableSize(window, &pixelsW, &pixelsH);
    if (pixelsW != Screen::width() || pixelsH != Screen::height()) {
        Screen::SetSize(pixelsW, pixelsH);
    }
    // Guards the division; with a zero-sized window the event pump keeps its last scale. A window
    // of 1280 x 720 points with 2560 x 1440 pixels gives a scale of 2 on both axes.
    if (pointsW > 0 && pointsH > 0) {
        events.SetPixelScale(static_cast<float>(pixelsW) / static_cast<float>(pointsW),
                             static_cast<float>(pixelsH) / static_cast<float>(pointsH));
    }
}

void Window::Present() {
    SDL_GL_SwapWindow(Sdl(window_));
}

std::unique_ptr<GlBackend> Window::CreateBackend(std::string& error) {
    // GlBackend::Create is given no window, so the current context is what ties the new backend to
    // this one.
    if (SDL_GL_MakeCurrent(Sdl(window_), context_) != 0) {
        error = std::string("the window's GL context cannot be made current: ") + SDL_GetError();
        return nullptr;
    }
    return GlBackend::Create(error);
}

int Window::refreshRate() const {
    SDL_DisplayMode mode;
    // SDL also uses a rate of 0 for unspecified, so a failed query and an unknown rate look the
    // same to the caller.
    if (SDL_GetWindowDisplayMode(Sdl(window_), &mode) != 0) {
        return 0;
    }
    return mode.refresh_rate;
}

} // namespace engine
