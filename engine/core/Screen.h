#pragma once
// The screen (window or offscreen target) the game draws to.

namespace engine {

// How long an idle device may wait before its screen sleeps.
enum class SleepTimeout { SystemSetting = -2, NeverSleep = -1 };

class Screen {
public:
    // Size in pixels; backends set it (the window on resize, the runner's script, offscreen renders).
    static int width();
    static int height();
    static void SetSize(int width, int height);
    // Pixels per inch; 96 when the platform does not say.
    static float dpi();
    static void SetDpi(float dpi);
    static SleepTimeout sleepTimeout();
    static void SetSleepTimeout(SleepTimeout t);
    // Full screen on the desktop; the window backend follows it.
    static bool fullScreen();
    static void SetFullScreen(bool on);
};

} // namespace engine
