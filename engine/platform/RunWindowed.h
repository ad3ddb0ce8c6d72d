#pragma once
// The presenting loop of the desktop game.

#include <string>

namespace engine {

class Window;
class World;

struct PresentOptions {
    std::string dataFolder; // where F12 screenshots go when the pictures folder cannot be made
    double maxTime = -1;    // stop after this many seconds of unscaled time; -1 runs until the game quits
    bool phone = false;     // a phone on the desktop: the mouse is a finger, the arrow keys tilt the device
};

// Runs the world in the window until the game quits (the window's close button and the game's Quit both go
// through Application::Quit): every frame polls the events, runs the world's frame with the measured frame
// time (the world's render system draws through the window's GL backend), writes an F12 screenshot, swaps and
// waits for the target frame rate (Time targetFrameRate, 60 when unset) unless vsync already paces at that
// rate. Runs the quit handlers at the end. Returns the process exit code: 0, or 1 when the window's context
// cannot draw.
int RunWindowed(World& world, Window& window, const PresentOptions& options);

} // namespace engine
