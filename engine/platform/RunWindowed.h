#pragma once
// The presenting loop of the desktop game.

#include <functional>
#include <string>

namespace engine {

class Window;
class World;

struct PresentOptions {
    std::string dataFolder; // where F12 screenshots go when the pictures folder cannot be made
    double maxTime = -1;    // stop after this many seconds of unscaled time; -1 runs until the game quits
    bool phone = false;     // a phone on the desktop: the mouse is a finger, the arrow keys tilt the device
    // Seconds every frame advances the game by, whatever the frame took (a script's frames); 0 measures
    // each frame's length.
    float fixedFrameTime = 0;
    bool unpaced = false; // frames follow each other as fast as they are drawn, without waiting (timedemo)
    // The render scale is chosen by the window's renderer (QualitySettings::AutomaticRenderScale); false
    // keeps the one set before (the command line's).
    bool automaticRenderScale = true;
    // Called before each frame with the unscaled time it starts at, s; returning false ends the loop before
    // that frame. Scripts apply their due actions here.
    std::function<bool(World& world, double time)> beforeFrame;
};

// Runs the world in the window until the game quits (the window's close button and the game's Quit both go
// through Application::Quit): every frame polls the events, runs the world's frame with the measured frame
// time (the world's render system draws through the window's GL backend), writes an F12 screenshot, swaps and
// waits for the target frame rate (Time targetFrameRate, 60 when unset) unless vsync already paces at that
// rate. Runs the quit handlers at the end. Returns the process exit code: 0, or 1 when the window's context
// cannot draw. With a fixed frame time the first scene is built by a zero-length frame before the first
// call of beforeFrame (as the headless runner does), and frames are paced at that frame time's rate.
int RunWindowed(World& world, Window& window, const PresentOptions& options);

} // namespace engine
