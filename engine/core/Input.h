#pragma once
// One input service read by all game code: keys, mouse, touches, device tilt and named axes. Backends (the
// window, the headless runner's script) queue events; Refresh publishes them at the start of each frame, so
// that down and up edges last exactly one frame.

#include "engine/math/MathUtil.h"

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;   // stable while the finger stays down
    Vec2 position;      // pixels from the bottom-left corner
    Vec2 deltaPosition; // pixels moved since the last frame
    TouchPhase phase = TouchPhase::Began;
};

// How a named axis is made from keys, mouse motion or an analog source; with both keys and a source, the one
// pushed further wins (the keyboard and a gamepad stick on one axis).
struct AxisBinding {
    std::string name;                  // "Roll", "Mouse X", ...
    std::vector<std::string> positive; // keys that push towards +1
    std::vector<std::string> negative; // keys that push towards -1
    std::string analog;                // analog source ("mouse x", "mouse y", "gamepad leftx", ...) or empty
    float sensitivity = 3;             // keys: units per second towards the target; mouse: value per pixel
    float gravity = 3;                 // keys: units per second back to 0 when released
    float dead = 0.001f;               // analog values below this read 0
    bool snap = true;                  // keys: pressing the opposite way jumps through 0 at once
    bool invert = false;               // flips the sign
};

class InputState {
public:
    // One event a backend queued for the next Refresh.
    struct Event {
        enum Kind { Key, MouseMove, MouseButton, Scroll, TouchEvent } kind = Key;
        std::string key;                      // Key: the key's name
        Vec2 position;                        // MouseMove, TouchEvent: pixels from the bottom left
        int index = 0;                        // MouseButton: the button; TouchEvent: the finger id
        bool down = false;                    // Key, MouseButton: pressed or released
        TouchPhase phase = TouchPhase::Began; // TouchEvent: its phase
        float amount = 0;                     // Scroll: wheel notches
    };

    InputState();

    // Keys by name: "a".."z", "0".."9", "up", "down", "left", "right", "space", "escape", "return", "left
    // shift", "f1".."f12", ...
    bool GetKey(std::string_view key) const;
    bool GetKeyDown(std::string_view key) const;
    bool GetKeyUp(std::string_view key) const;
    // True when any key is held.
    bool anyKey() const { return !held_.empty(); }

    // Mouse position in pixels from the bottom-left corner.
    Vec2 mousePosition() const { return mousePosition_; }
    // Pixels moved since the last frame.
    Vec2 mouseDelta() const { return mouseDelta_; }
    // Buttons: 0 left, 1 right, 2 middle.
    bool GetMouseButton(int button) const;
    bool GetMouseButtonDown(int button) const;
    bool GetMouseButtonUp(int button) const;
    // Wheel notches this frame, positive away from the user.
    float mouseScroll() const { return scroll_; }

    int touchCount() const { return static_cast<int>(touches_.size()); }
    const Touch& GetTouch(int index) const { return touches_[static_cast<size_t>(index)]; }
    const std::vector<Touch>& touches() const { return touches_; }
    bool touchSupported() const { return touchSupported_; }

    // Device acceleration in g (x right, y up, z out of the screen); (0, -1, 0) for a device held upright.
    Vec3 acceleration() const { return acceleration_; }

    // Smoothed value of a named axis in [-1, 1] (mouse axes may exceed it); 0 for an unknown name, with an
    // error line the first time that name is asked for.
    float GetAxis(std::string_view name) const;
    // The same without key smoothing: -1, 0 or 1 for keys.
    float GetAxisRaw(std::string_view name) const;
    bool HasAxis(std::string_view name) const { return axes_.count(std::string(name)) != 0; }
    // A named axis used as a button: true in the frame one of its keys went down, or up; false for an
    // unknown name (no error line, so that optional buttons can be asked for every frame).
    bool GetButtonDown(std::string_view name) const;
    bool GetButtonUp(std::string_view name) const;
    void SetAxis(AxisBinding binding);
    void ClearAxes() { axes_.clear(); }

    // Backends.
    void QueueKey(std::string key, bool down);
    void QueueMouseMove(Vec2 position);
    void QueueMouseButton(int button, bool down);
    void QueueScroll(float notches);
    void QueueTouch(int fingerId, Vec2 position, TouchPhase phase);
    void SetAcceleration(Vec3 g) { acceleration_ = g; }
    // An analog source such as a gamepad stick, -1 to 1.
    void SetAnalog(std::string source, float value);
    void SetTouchSupported(bool on) { touchSupported_ = on; }
    // Publishes queued events as this frame's state; dt is the frame's unscaled length in seconds.
    void Refresh(float dt);
    // Forgets every held key, button and touch (focus lost).
    void ReleaseAll();

    // Events queued for the next Refresh, in the order they came.
    const std::vector<Event>& queued() const { return queue_; }
    // Drops the queued events; true when one of them was a press (a key or button going down, a finger
    // touching): a replay hears the player only to know when to stop.
    bool DiscardQueued();
    // Every analog source's value by name.
    const std::unordered_map<std::string, float>& analogSources() const { return analog_; }
    // Forgets every analog source's value (each reads 0 until set again).
    void ClearAnalog() { analog_.clear(); }
    // The keys held now, sorted by name.
    std::vector<std::string> HeldKeys() const;
    // Holds exactly these keys and mouse buttons (left, right, middle) and puts the mouse at position, with
    // no down or up edges and no mouse motion: the state a replay starts from.
    void SetHeldState(const std::vector<std::string>& keys, const std::array<bool, 3>& buttons,
                      Vec2 position);
    // Called at the start of every Refresh with the queued events still unpublished and the frame's length in
    // seconds (a recording of the input); an empty function removes it.
    void SetRefreshHook(std::function<void(const InputState&, float)> hook) {
        refreshHook_ = std::move(hook);
    }

private:
    std::function<void(const InputState&, float)> refreshHook_;
    struct AxisState {
        AxisBinding binding;
        float keyValue = 0; // the keys' part, smoothed
        float value = 0;    // what GetAxis reads
    };
    // The keys' raw part (-1, 0 or 1) and the analog source's part of a binding.
    float KeyValue(const AxisBinding& b) const;
    float AnalogValue(const AxisBinding& b) const;
    // True when one of a binding's keys is in the set.
    static bool AnyKeyIn(const AxisBinding& b, const std::unordered_set<std::string>& keys);
    // Whichever of two axis parts is further from 0 (a stick and keys bound to one axis).
    static float Stronger(float a, float b);

    std::vector<Event> queue_;
    std::unordered_set<std::string> held_, down_, up_;
    bool buttons_[3] = {}, buttonsDown_[3] = {}, buttonsUp_[3] = {};
    Vec2 mousePosition_, mouseDelta_, pendingMouse_;
    bool mouseMoved_ = false;
    float scroll_ = 0, pendingScroll_ = 0;
    std::vector<Touch> touches_;
    bool touchSupported_ = false;
    Vec3 acceleration_{0, -1, 0};
    std::unordered_map<std::string, float> analog_;
    std::unordered_map<std::string, AxisState> axes_;
    // Unknown axis names already reported: a missing axis read every frame is one error line, not one a
    // frame.
    mutable std::unordered_set<std::string> unknownAxes_;
    // Logs the first lookup of an axis that is not set up.
    void ReportUnknownAxis(std::string_view name) const;
};

// Static access to the current world's input, for game code.
class Input {
public:
    static bool GetKey(std::string_view key);
    static bool GetKeyDown(std::string_view key);
    static bool GetKeyUp(std::string_view key);
    // True while any key is held.
    static bool anyKey();
    static Vec2 mousePosition();
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static int touchCount();
    static const Touch& GetTouch(int index);
    static Vec3 acceleration();
    static float GetAxis(std::string_view name);
    static float GetAxisRaw(std::string_view name);
    static bool HasAxis(std::string_view name);
    static bool GetButtonDown(std::string_view name);
    static bool GetButtonUp(std::string_view name);
};

} // namespace engine
