#pragma once
// The desktop window: an SDL2 window with an OpenGL 3.3 core context (OpenGL ES 3.0 where that is all there
// is) for the GL backend to draw into. The screen's size follows the window's drawable size, full screen
// follows Screen::fullScreen(), and the screen saver follows Screen::sleepTimeout().

#include "engine/core/Screen.h"
#include "engine/render/GlBackend.h"

#include <memory>
#include <string>

namespace engine {

class PlatformEvents;

struct WindowOptions {
    std::string title;       // window caption
    int width = 1280;        // window width in points when not full screen
    int height = 720;        // window height in points when not full screen
    bool fullScreen = false; // start full screen (desktop resolution)
    bool vsync = true;       // swaps wait for the display's refresh
};

// Why a window could not be opened.
enum class WindowFailure {
    None,      // the window is open
    NoDisplay, // there is no display server to open it on (or only SDL's dummy and offscreen drivers)
    NoContext, // the display gave no usable OpenGL 3.3 or OpenGL ES 3.0 context
};

class Window {
public:
    // Opens the window and makes its GL context current; sets the screen's size, dpi and full-screen state.
    // Null on failure, with failure saying which kind and error the reason.
    static std::unique_ptr<Window> Open(const WindowOptions& options, WindowFailure& failure,
                                        std::string& error);
    // Frees the context and the window; backends made by CreateBackend must be gone by then.
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Applies Screen::fullScreen() and Screen::sleepTimeout() when they changed and publishes the drawable
    // size through Screen::SetSize and the pixel scale to the event pump. Called every frame before the
    // world's frame.
    void Sync(PlatformEvents& events);
    // A GL backend drawing into this window (its context current); null with the reason when the context
    // lacks what the backend needs.
    std::unique_ptr<GlBackend> CreateBackend(std::string& error);
    // Shows the frame drawn since the last swap.
    void Present();
    // True when swaps wait for the display's refresh.
    bool vsync() const { return vsync_; }
    // The display's refresh rate in Hz; 0 when unknown.
    int refreshRate() const;

private:
    Window() = default;

    void* window_ = nullptr;  // SDL_Window
    void* context_ = nullptr; // SDL_GLContext
    bool vsync_ = false;
    bool fullScreen_ = false;                                 // what the window shows now
    bool sleepApplied_ = false;                               // whether the screen saver was set yet
    SleepTimeout sleepTimeout_ = SleepTimeout::SystemSetting; // the value the screen saver follows now
};

} // namespace engine
