/*
 * Keeps the screen's size, density, sleep setting and full-screen flag in one process-wide record,
 * which the static setters overwrite and the getters read back.
 */
#include "engine/core/Screen.h"

#include <algorithm>

namespace engine {

namespace {

struct ScreenState {
    int width = 1280;
    int height = 720;
    float dpi = 96;
    SleepTimeout sleep = SleepTimeout::SystemSetting;
    bool fullScreen = false;
};

// Built on first use, so static initializers of other source files can reach it too.
ScreenState& State() {
    static ScreenState s;
    return s;
}

} // namespace

int Screen::width() {
    return State().width;
}
int Screen::height() {
    return State().height;
}
void Screen::SetSize(int width, int height) {
    // At least 1 pixel each way, so a ratio of the two never divides by zero.
    State().width = std::max(1, width);
    State().height = std::max(1, height);
}
float Screen::dpi() {
    return State().dpi;
}
void Screen::SetDpi(float dpi) {
    State().dpi = dpi > 0 ? dpi : 96;
}
SleepTimeout Screen::sleepTimeout() {
    return State().sleep;
}
void Screen::SetSleepTimeout(SleepTimeout t) {
    State().sleep = t;
}
bool Screen::fullScreen() {
    return State().fullScreen;
}
void Screen::SetFullScreen(bool on) {
    State().fullScreen = on;
}

} // namespace engine
