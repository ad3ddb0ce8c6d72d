/*
 * Drains SDL's event queue on each Poll and turns the events into calls on the world's InputState,
 * the focus pause and Application, gathering what concerns the window in the WindowRequests it
 * returns. What must outlive one event sits in Impl: open controllers, the map from SDL fingers to
 * engine ids, and the simulated phone's finger and arrow keys. Arrow keys and controllers both set
 * the device acceleration, and tiltSource decides between them: once a controller has sent a
 * reading, the keys stop writing until that controller is removed. Phone mode diverts mouse and
 * arrow-key events before their ordinary handling.
 */
#include "engine/platform/PlatformEvents.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/platform/SdlSubsystems.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>

namespace engine {

namespace {

// The engine's name of every key it knows, by SDL keycode. Keys whose keycode is their own character
// (letters, digits, punctuation) are named by that character.
const std::unordered_map<SDL_Keycode, std::string>& KeyNames() {
    // Built on the first call and then shared, so iterators taken from separate calls, as in Key,
    // belong to the same map.
    static const std::unordered_map<SDL_Keycode, std::string> names = [] {
        std::unordered_map<SDL_Keycode, std::string> m;
        for (char c : std::string("abcdefghijklmnopqrstuvwxyz0123456789-=[]\\;',./`")) {
            m[static_cast<SDL_Keycode>(c)] = std::string(1, c);
        }
        // F11 and F12 are absent because Key consumes them before the lookup. Two keycodes share
        // the name "menu", so the game cannot tell them apart.
        const std::pair<SDL_Keycode, const char*> named[] = {
            {SDLK_UP, "up"},
            {SDLK_DOWN, "down"},
            {SDLK_LEFT, "left"},
            {SDLK_RIGHT, "right"},
            {SDLK_SPACE, "space"},
            {SDLK_ESCAPE, "escape"},
            {SDLK_RETURN, "return"},
            {SDLK_BACKSPACE, "backspace"},
            {SDLK_TAB, "tab"},
            {SDLK_DELETE, "delete"},
            {SDLK_INSERT, "insert"},
            {SDLK_HOME, "home"},
            {SDLK_END, "end"},
            {SDLK_PAGEUP, "page up"},
            {SDLK_PAGEDOWN, "page down"},
            {SDLK_LSHIFT, "left shift"},
            {SDLK_RSHIFT, "right shift"},
            {SDLK_LCTRL, "left ctrl"},
            {SDLK_RCTRL, "right ctrl"},
            {SDLK_LALT, "left alt"},
            {SDLK_RALT, "right alt"},
            {SDLK_LGUI, "left cmd"},
            {SDLK_RGUI, "right cmd"},
            {SDLK_CAPSLOCK, "caps lock"},
            {SDLK_NUMLOCKCLEAR, "numlock"},
            {SDLK_SCROLLLOCK, "scroll lock"},
            {SDLK_PRINTSCREEN, "print screen"},
            {SDLK_PAUSE, "pause"},
            {SDLK_MENU, "menu"},
            {SDLK_APPLICATION, "menu"},
            {SDLK_F1, "f1"},
            {SDLK_F2, "f2"},
            {SDLK_F3, "f3"},
            {SDLK_F4, "f4"},
            {SDLK_F5, "f5"},
            {SDLK_F6, "f6"},
            {SDLK_F7, "f7"},
            {SDLK_F8, "f8"},
            {SDLK_F9, "f9"},
            {SDLK_F10, "f10"},
            {SDLK_F13, "f13"},
            {SDLK_F14, "f14"},
            {SDLK_F15, "f15"},
            {SDLK_KP_0, "[0]"},
            {SDLK_KP_1, "[1]"},
            {SDLK_KP_2, "[2]"},
            {SDLK_KP_3, "[3]"},
            {SDLK_KP_4, "[4]"},
            {SDLK_KP_5, "[5]"},
            {SDLK_KP_6, "[6]"},
            {SDLK_KP_7, "[7]"},
            {SDLK_KP_8, "[8]"},
            {SDLK_KP_9, "[9]"},
            {SDLK_KP_PERIOD, "[.]"},
            {SDLK_KP_DIVIDE, "[/]"},
            {SDLK_KP_MULTIPLY, "[*]"},
            {SDLK_KP_MINUS, "[-]"},
            {SDLK_KP_PLUS, "[+]"},
            {SDLK_KP_EQUALS, "[equals]"},
            {SDLK_KP_ENTER, "enter"},
        };
        for (auto& [code, name] : named) {
            m[code] = name;
        }
        return m;
    }();
    return names;
}

// Analog source names of SDL's controller axes, in SDL_GameControllerAxis order.
constexpr const char* kAxisNames[SDL_CONTROLLER_AXIS_MAX] = {
    "gamepad leftx",  "gamepad lefty",       "gamepad rightx",
    "gamepad righty", "gamepad lefttrigger", "gamepad righttrigger",
};

// SDL axis value (-32768..32767, y down) to the engine's range: sticks -1..1 with y up, triggers 0..1.
float AxisValue(int axis, int16_t raw) {
    // -32768 / 32767 falls just below -1, which the clamp cuts off; 16384 gives about 0.5.
    const float v = std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f);
    switch (axis) {
    case SDL_CONTROLLER_AXIS_LEFTY:
    case SDL_CONTROLLER_AXIS_RIGHTY:
        // A stick pushed fully up arrives as -32768 and leaves as 1.
        return -v;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
        return std::max(v, 0.0f);
    default:
        return v;
    }
}

// SDL's controller accelerometer (m/s^2 of the force holding it up: x right, y up, z towards the player when
// held level) to the device acceleration in g of a phone lying face up: x right, y away from the player, z
// out of its face, measuring gravity's pull.
Vec3 ControllerTilt(const float data[3]) {
    // Held level, the sensor reads about (0, 9.81, 0), which becomes (0, 0, -1). Gravity's pull is
    // the opposite of the measured force, hence the minus signs; y has none because "away from the
    // player" is also -z, and the two sign changes cancel.
    return Vec3{-data[0], data[2], -data[1]} * (1.0f / SDL_STANDARD_GRAVITY);
}

} // namespace

struct PlatformEvents::Impl {
    FocusPause focus;
    float scaleX = 1, scaleY = 1;
    // Owns the open handles. The key is the instance id, which stays with a controller while it is
    // connected and is what removal and sensor events carry.
    std::map<SDL_JoystickID, SDL_GameController*> controllers;
    SDL_JoystickID tiltSource = -1; // the controller whose accelerometer sets the tilt
    std::map<std::pair<SDL_TouchID, SDL_FingerID>, int> fingers; // SDL finger to engine finger id
    bool phone = false;   // the mouse is a finger and the arrow keys tilt the device
    int mouseFinger = -1; // the engine finger id the held left button drives, -1 when up
    int tiltRight = 0;    // arrow keys held: +1 right, -1 left, 0 neither or both
    int tiltForward = 0;  // +1 up, -1 down

    void OpenController(int deviceIndex);
    void CloseController(SDL_JoystickID id, InputState& input);
    void Key(const SDL_KeyboardEvent& e, InputState& input, WindowRequests& requests);
    void Finger(const SDL_TouchFingerEvent& e, InputState& input);
    int FreeFinger() const;
    void MouseFinger(const SDL_Event& e, InputState& input);
    bool TiltKey(SDL_Keycode code, bool down, InputState& input);
    void ReleaseAll(InputState& input);
    void WindowEvent(const SDL_WindowEvent& e, World& world, WindowRequests& requests);

    // The pixel under a window point, from the bottom-left corner.
    Vec2 MousePixel(int x, int y) const {
        // SDL counts y down from the top: with a height of 720 and a scale of 1, y = 0 gives row
        // 719 and y = 719 gives row 0.
        return {static_cast<float>(x) * scaleX,
                static_cast<float>(Screen::height() - 1) - static_cast<float>(y) * scaleY};
    }
};

void PlatformEvents::Impl::OpenController(int deviceIndex) {
    // The device index is only good until the device list changes, so it is exchanged for the
    // instance id at once.
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    // Opening a controller twice would raise SDL's reference count on the handle, and the single
    // close in CloseController would then not release it.
    if (controllers.count(id) != 0) {
        return;
    }
    SDL_GameController* gc = SDL_GameControllerOpen(deviceIndex);
    if (gc == nullptr) {
        Log::Warning(std::string("game controller cannot be opened: ") + SDL_GetError());
        return;
    }
    controllers[id] = gc;
    std::string text = std::string("game controller connected: ") + SDL_GameControllerName(gc);
    // A sensor sends nothing until it is enabled, and enabling returns 0 on success, so the log
    // mentions tilt only when readings can come. tiltSource is left alone here; the first reading
    // claims it in Poll.
    if (SDL_GameControllerHasSensor(gc, SDL_SENSOR_ACCEL) &&
        SDL_GameControllerSetSensorEnabled(gc, SDL_SENSOR_ACCEL, SDL_TRUE) == 0) {
        text += " (its tilt steers)";
    }
    Log::Info(text);
}

void PlatformEvents::Impl::CloseController(SDL_JoystickID id, InputState& input) {
    // A controller that failed to open never entered the map, so its removal ends here.
    auto it = controllers.find(id);
    if (it == controllers.end()) {
        return;
    }
    // The name is read before the close because it belongs to the handle.
    Log::Info(std::string("game controller disconnected: ") + SDL_GameControllerName(it->second));
    SDL_GameControllerClose(it->second);
    controllers.erase(it);
    // Removing a controller that is not the current tilt source leaves the acceleration alone.
    // Resetting tiltSource to -1 lets the arrow keys set the tilt again.
    if (tiltSource == id) {
        // Back to the resting reading a fresh input service starts from, not the last tilt of a lost device.
        input.SetAcceleration(InputState().acceleration());
        tiltSource = -1;
    }
}

// Filters a key in a fixed order: window shortcuts, auto-repeats, phone tilt, then the name table.
// A key stopped by one stage does not reach the later ones, so moving a stage changes what the
// game sees.
void PlatformEvents::Impl::Key(const SDL_KeyboardEvent& e, InputState& input, WindowRequests& requests) {
    const bool down = e.type == SDL_KEYDOWN;
    const SDL_Keycode code = e.keysym.sym;
    // Presses and releases are both swallowed, so the game gets neither half of these keys, and
    // holding one down makes a single request.
    if (code == SDLK_F11 || code == SDLK_F12) {
        if (down && !e.repeat) {
            (code == SDLK_F11 ? requests.toggleFullScreen : requests.screenshot) = true;
        }
        return;
    }
    if (down && (code == SDLK_RETURN || code == SDLK_KP_ENTER) && (e.keysym.mod & KMOD_ALT) != 0) {
        // The old value is kept in the expression because a repeat later in the same poll would
        // otherwise turn an earlier request back to false.
        requests.toggleFullScreen = requests.toggleFullScreen || !e.repeat;
        return;
    }
    // A held key counts as one press. Repeats would also upset TiltKey's sums: with left and right
    // both held, a repeat of one would move the sum off 0.
    if (e.repeat) {
        return;
    }
    if (phone && TiltKey(code, down, input)) {
        return;
    }
    // A key missing from the table is dropped silently.
    auto it = KeyNames().find(code);
    if (it != KeyNames().end()) {
        input.QueueKey(it->second, down);
    }
}

void PlatformEvents::Impl::Finger(const SDL_TouchFingerEvent& e, InputState& input) {
    // A finger id identifies a finger only within its touch device, so the device id is part of
    // the key.
    const auto key = std::make_pair(e.touchId, e.fingerId);
    auto it = fingers.find(key);
    if (it == fingers.end()) {
        // A move or lift without a recorded press has no engine id to report under, so it is
        // ignored.
        if (e.type != SDL_FINGERDOWN) {
            return;
        }
        // FreeFinger runs before the entry is inserted, so it sees just the fingers that were
        // already down.
        it = fingers.emplace(key, FreeFinger()).first;
    }
    // Normalised 0..1 across the window, y down, to pixels from the bottom-left.
    const Vec2 position{e.x * static_cast<float>(Screen::width() - 1),
                        (1.0f - e.y) * static_cast<float>(Screen::height() - 1)};
    TouchPhase phase = TouchPhase::Moved;
    if (e.type == SDL_FINGERDOWN) {
        phase = TouchPhase::Began;
    } else if (e.type == SDL_FINGERUP) {
        phase = TouchPhase::Ended;
    }
    input.QueueTouch(it->second, position, phase);
    // The entry is erased after the touch is queued, since it holds the id being reported. From
    // then on the id is free for the next finger.
    if (phase == TouchPhase::Ended) {
        fingers.erase(it);
    }
}

// Counts up from 0 past the ids held by touches and by the mouse: with 0 and 2 taken, the next
// finger gets 1. An idle mouse holds -1, which never matches.
int PlatformEvents::Impl::FreeFinger() const {
    int id = 0;
    while (id == mouseFinger ||
           std::any_of(fingers.begin(), fingers.end(), [id](const auto& f) { return f.second == id; })) {
        ++id;
    }
    return id;
}

// A left press takes a free engine finger id, motion is reported under it while the button is
// held, and the release ends the touch. Motion with the button up is dropped, since a touch has no
// hovering state.
void PlatformEvents::Impl::MouseFinger(const SDL_Event& e, InputState& input) {
    if (e.type == SDL_MOUSEMOTION) {
        if (mouseFinger >= 0) {
            input.QueueTouch(mouseFinger, MousePixel(e.motion.x, e.motion.y), TouchPhase::Moved);
        }
        return;
    }
    if (e.button.button != SDL_BUTTON_LEFT) {
        return;
    }
    const Vec2 at = MousePixel(e.button.x, e.button.y);
    // The checks on mouseFinger pair each release with a press: if focus loss reset it to -1 while
    // the button was held, the later release queues nothing.
    if (e.type == SDL_MOUSEBUTTONDOWN && mouseFinger < 0) {
        mouseFinger = FreeFinger();
        input.QueueTouch(mouseFinger, at, TouchPhase::Began);
    } else if (e.type == SDL_MOUSEBUTTONUP && mouseFinger >= 0) {
        input.QueueTouch(mouseFinger, at, TouchPhase::Ended);
        mouseFinger = -1;
    }
}

// The simulated phone lies face up, (0, 0, -1) g, and a held arrow key tips it by kKeyTilt towards that edge,
// unless a controller's accelerometer is tilting it. Returns whether the key was an arrow.
bool PlatformEvents::Impl::TiltKey(SDL_Keycode code, bool down, InputState& input) {
    constexpr float kKeyTilt = 0.5236f; // radians (30 degrees)
    // A press adds a step and its release takes it back, so opposite arrows held together cancel
    // to 0 and letting one go leaves the other in effect.
    const int step = down ? 1 : -1;
    switch (code) {
    case SDLK_RIGHT:
        tiltRight += step;
        break;
    case SDLK_LEFT:
        tiltRight -= step;
        break;
    case SDLK_UP:
        tiltForward += step;
        break;
    case SDLK_DOWN:
        tiltForward -= step;
        break;
    default:
        return false;
    }
    tiltRight = std::clamp(tiltRight, -1, 1);
    tiltForward = std::clamp(tiltForward, -1, 1);
    // The sums above are kept up to date even while a controller owns the tilt; just the write is
    // skipped.
    if (tiltSource < 0) {
        const float roll = static_cast<float>(tiltRight) * kKeyTilt;
        const float pitch = static_cast<float>(tiltForward) * kKeyTilt;
        // Right alone gives about (0.5, 0, -0.866); right and up give about (0.5, 0.433, -0.75).
        // The length stays 1 g because the second rotation is applied to what the first leaves
        // over.
        input.SetAcceleration(
            {std::sin(roll), std::sin(pitch) * std::cos(roll), -std::cos(pitch) * std::cos(roll)});
    }
    return true;
}

// Focus lost: nothing stays held, the simulated phone's finger and arrow keys included.
void PlatformEvents::Impl::ReleaseAll(InputState& input) {
    input.ReleaseAll();
    mouseFinger = -1;
    // Must come before the sums are cleared, as it tests them. The phone is laid flat only if the
    // keys had tipped it, and a controller's reading is kept.
    if (phone && (tiltRight != 0 || tiltForward != 0) && tiltSource < 0) {
        input.SetAcceleration({0, 0, -1});
    }
    tiltRight = tiltForward = 0;
}

void PlatformEvents::Impl::WindowEvent(const SDL_WindowEvent& e, World& world, WindowRequests& requests) {
    switch (e.event) {
    case SDL_WINDOWEVENT_FOCUS_LOST:
        ReleaseAll(world.input());
        focus.Lose(world.time());
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        focus.Gain(world.time());
        break;
    // One change of the window can raise several of these events; the flag merges them into a
    // single request per poll.
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_RESTORED:
        requests.resized = true;
        break;
    default:
        break;
    }
}

PlatformEvents::PlatformEvents() : impl_(std::make_unique<Impl>()) {
    // A tap stays a touch: were SDL to click the mouse for the first finger too, a menu would see both.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // A failure is logged and construction goes on, so the caller gets a usable object with no
    // controllers open.
    if (SDL_InitSubSystem(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) {
        Log::Warning(std::string("game controllers are not available: ") + SDL_GetError());
    }
}

PlatformEvents::~PlatformEvents() {
    // The handles are closed first because they belong to the subsystem stopped below.
    for (auto& [id, gc] : impl_->controllers) {
        SDL_GameControllerClose(gc);
    }
    platform_detail::StopSdlSubsystems(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
}

void PlatformEvents::SetPhoneMode(bool on, InputState& input) {
    impl_->phone = on;
    input.SetTouchSupported(on);
    // Switching the mode on lays the phone flat; switching it off leaves the last acceleration in
    // place.
    if (on) {
        input.SetAcceleration({0, 0, -1});
    }
}

void PlatformEvents::SetPixelScale(float x, float y) {
    // Zero, negative and NaN scales all fail the comparison and become 1, so mouse positions
    // cannot collapse onto one line.
    impl_->scaleX = x > 0 ? x : 1;
    impl_->scaleY = y > 0 ? y : 1;
}

int PlatformEvents::controllerCount() const {
    return static_cast<int>(impl_->controllers.size());
}

const FocusPause& PlatformEvents::focusPause() const {
    return impl_->focus;
}

WindowRequests PlatformEvents::Poll(World& world) {
    // Starts with every flag false, so a request is reported by one Poll and not repeated by the
    // next.
    WindowRequests requests;
    InputState& input = world.input();
    Impl& s = *impl_;
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) {
        switch (e.type) {
        case SDL_QUIT:
            // This is a request, not an exit: the rest of the queue is still handled, and the main
            // loop tests quitRequested afterwards.
            Application::Quit();
            break;
        case SDL_WINDOWEVENT:
            s.WindowEvent(e.window, world, requests);
            break;
        // The window may report lost focus for the same switch. FocusPause ignores whichever comes
        // second, so the saved values survive.
        case SDL_APP_DIDENTERBACKGROUND:
            s.ReleaseAll(input);
            s.focus.Lose(world.time());
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            s.focus.Gain(world.time());
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            s.Key(e.key, input, requests);
            break;
        case SDL_MOUSEMOTION:
            if (s.phone) {
                s.MouseFinger(e, input);
                break;
            }
            input.QueueMouseMove(s.MousePixel(e.motion.x, e.motion.y));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (s.phone) {
                s.MouseFinger(e, input);
                break;
            }
            // SDL numbers buttons left 1, middle 2, right 3; the engine left 0, right 1, middle 2.
            const int button = e.button.button == SDL_BUTTON_LEFT     ? 0
                               : e.button.button == SDL_BUTTON_RIGHT  ? 1
                               : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                                      : -1;
            // The position is queued before the button so that the click lands where the cursor
            // was, even when no motion event preceded it.
            input.QueueMouseMove(s.MousePixel(e.button.x, e.button.y));
            input.QueueMouseButton(button, e.type == SDL_MOUSEBUTTONDOWN);
            break;
        }
        case SDL_MOUSEWHEEL:
            // SDL reverses the sign when the system flips scrolling, and this turns it back: a
            // flipped -0.25 becomes 0.25. preciseY keeps the fractions of smooth wheels and
            // touchpads.
            input.QueueScroll(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.preciseY
                                                                          : e.wheel.preciseY);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            s.Finger(e.tfinger, input);
            break;
        case SDL_CONTROLLERDEVICEADDED:
            // Here "which" is a device index; in the removal event below it is an instance id.
            s.OpenController(e.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            s.CloseController(e.cdevice.which, input);
            break;
        case SDL_CONTROLLERAXISMOTION:
            // Keeps the index inside kAxisNames, which has exactly SDL_CONTROLLER_AXIS_MAX
            // entries. The names carry no controller id, so with several controllers the latest
            // event sets the value.
            if (e.caxis.axis < SDL_CONTROLLER_AXIS_MAX) {
                input.SetAnalog(kAxisNames[e.caxis.axis], AxisValue(e.caxis.axis, e.caxis.value));
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            input.QueueKey("joystick button " + std::to_string(e.cbutton.button),
                           e.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        case SDL_CONTROLLERSENSORUPDATE:
            if (e.csensor.sensor == SDL_SENSOR_ACCEL) {
                input.SetAcceleration(ControllerTilt(e.csensor.data));
                // The controller that reported last becomes the source, which stops TiltKey and
                // ReleaseAll from overwriting its reading.
                s.tiltSource = e.csensor.which;
            }
            break;
        default:
            break;
        }
    }
    return requests;
}

} // namespace engine
