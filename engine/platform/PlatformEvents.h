#pragma once
// SDL's event queue turned into the engine's terms, once per frame before the world's frame: keys, mouse,
// wheel, touches and game controllers into the world's input; focus loss and regain into the focus pause;
// the close button into Application::Quit; window shortcuts into requests for the window.
//
// Names the game reads:
// - Keys: "a".."z", "0".."9", "up", "down", "left", "right", "space", "escape", "return", "backspace", "tab",
//   "delete", "insert", "home", "end", "page up", "page down", "left shift", "right shift", "left ctrl",
//   "right ctrl", "left alt", "right alt", "left cmd", "right cmd", "caps lock", "numlock", "scroll lock",
//   "print screen", "pause", "menu", "f1".."f15" (F11 and F12 belong to the window), the keypad as
//   "[0]".."[9]",
//   "[.]", "[/]", "[*]", "[-]", "[+]", "[equals]" and "enter", and the punctuation keys by their character
//   ("-", "=", "[", "]", "\\", ";", "'", ",", ".", "/", "`"). Letters follow the keyboard layout.
// - Mouse: pixels from the bottom-left of the drawable area (the pixel under the cursor); buttons 0 left,
//   1 right, 2 middle; wheel notches positive away from the user.
// - Touches: finger ids 0, 1, 2... (the lowest free one when a finger goes down), positions in pixels. A tap
//   is only a touch, never also a mouse click, and touchSupported is left as it is: on the desktop the UI
//   follows the mouse and takes touches besides.
// - Game controllers (any SDL knows a mapping for; plugged in or out at any time): analog sources
//   "gamepad leftx", "gamepad lefty", "gamepad rightx", "gamepad righty" in -1..1 (right and up positive) and
//   "gamepad lefttrigger", "gamepad righttrigger" in 0..1; buttons as keys "joystick button N" with N: 0 A,
//   1 B, 2 X, 3 Y, 4 back, 5 guide, 6 start, 7 left stick, 8 right stick, 9 left shoulder, 10 right shoulder,
//   11 d-pad up, 12 d-pad down, 13 d-pad left, 14 d-pad right, 15 misc, 16..19 paddles, 20 touchpad. A
//   controller's accelerometer, where it has one, sets the device acceleration: the controller held level in
//   front of the player reads like a phone lying face up, (0, 0, -1) g; tipping its far edge down raises y,
//   tipping its right side down raises x.

#include "engine/platform/FocusPause.h"

#include <memory>

namespace engine {

class InputState;
class World;

// What the event pump saw that the window, not the game, acts on.
struct WindowRequests {
    bool toggleFullScreen = false; // F11 or Alt+Enter
    bool screenshot = false;       // F12
    bool resized = false;          // the window's size or full-screen state changed
};

class PlatformEvents {
public:
    // Starts SDL's event and game-controller subsystems; controllers already connected are opened by the
    // first Poll.
    PlatformEvents();
    // Closes every open controller and stops the subsystems.
    ~PlatformEvents();
    PlatformEvents(const PlatformEvents&) = delete;
    PlatformEvents& operator=(const PlatformEvents&) = delete;

    // Handles every pending SDL event: input goes to the world's input, focus changes pause and resume the
    // world's time and the sound, the close button asks the application to quit.
    WindowRequests Poll(World& world);
    // A phone on the desktop: the left mouse button is a finger (no mouse clicks reach the game), the arrow
    // keys tip the device lying face up by 30 degrees each way unless a controller's accelerometer tilts it,
    // and the input reports a touch screen.
    void SetPhoneMode(bool on, InputState& input);
    // Drawable pixels per window point on each axis (above 1 on high-density screens); 1 unless set.
    void SetPixelScale(float x, float y);
    // Game controllers open now.
    int controllerCount() const;
    // The pause held while the window is in the background.
    const FocusPause& focusPause() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace engine
