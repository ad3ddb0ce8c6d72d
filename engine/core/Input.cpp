/*
 * Turns queued input events into state that stays steady through a frame, and eases named axes
 * towards it. The Queue methods only append; Refresh() drops last frame's presses and releases,
 * applies the queue in order and updates the axes last, since they read the held keys, mouse
 * movement and scroll it has just settled. The Input functions at the end keep no state and ask
 * the world that is current at the time of the call.
 */
#include "engine/core/Input.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <algorithm>
#include <cmath>

namespace engine {

InputState::InputState() = default;

bool InputState::GetKey(std::string_view key) const {
    return held_.count(std::string(key)) != 0;
}
bool InputState::GetKeyDown(std::string_view key) const {
    return down_.count(std::string(key)) != 0;
}
bool InputState::GetKeyUp(std::string_view key) const {
    return up_.count(std::string(key)) != 0;
}

bool InputState::GetMouseButton(int button) const {
    // Buttons run from 0 to 2; any other number reads as not pressed instead of indexing past the
    // array.
    return button >= 0 && button < 3 && buttons_[button];
}
bool InputState::GetMouseButtonDown(int button) const {
    return button >= 0 && button < 3 && buttonsDown_[button];
}
bool InputState::GetMouseButtonUp(int button) const {
    return button >= 0 && button < 3 && buttonsUp_[button];
}

void InputState::QueueKey(std::string key, bool down) {
    Event e;
    e.kind = Event::Key;
    e.key = std::move(key);
    e.down = down;
    queue_.push_back(std::move(e));
}

void InputState::QueueMouseMove(Vec2 position) {
    Event e;
    e.kind = Event::MouseMove;
    e.position = position;
    queue_.push_back(std::move(e));
}

void InputState::QueueMouseButton(int button, bool down) {
    // Refresh() indexes the button arrays with this number unchecked, so bad ones must be stopped
    // here.
    if (button < 0 || button > 2) {
        return;
    }
    Event e;
    e.kind = Event::MouseButton;
    e.index = button;
    e.down = down;
    queue_.push_back(std::move(e));
}

void InputState::QueueScroll(float notches) {
    Event e;
    e.kind = Event::Scroll;
    e.amount = notches;
    queue_.push_back(std::move(e));
}

void InputState::QueueTouch(int fingerId, Vec2 position, TouchPhase phase) {
    Event e;
    e.kind = Event::TouchEvent;
    e.index = fingerId;
    e.position = position;
    e.phase = phase;
    queue_.push_back(std::move(e));
}

// The value stays until it is set again or ReleaseAll() clears it. GetAxisRaw() sees it at once,
// GetAxis() after the next Refresh().
void InputState::SetAnalog(std::string source, float value) {
    analog_[std::move(source)] = Clamp(value, -1, 1);
}

// Drops the queue without applying it, leaving held state as it was, and tells whether a key,
// button or touch press was among the events. Releases, moves and scrolling do not count.
bool InputState::DiscardQueued() {
    const bool press = std::any_of(queue_.begin(), queue_.end(), [](const Event& e) {
        return ((e.kind == Event::Key || e.kind == Event::MouseButton) && e.down) ||
               (e.kind == Event::TouchEvent && e.phase == TouchPhase::Began);
    });
    queue_.clear();
    return press;
}

std::vector<std::string> InputState::HeldKeys() const {
    std::vector<std::string> keys(held_.begin(), held_.end());
    // The set has no fixed order; sorting gives equal states equal lists.
    std::sort(keys.begin(), keys.end());
    return keys;
}

// Installs held keys and buttons without producing presses or releases, so nothing reads as having
// just gone down. Touches, analog values and axes are left alone.
void InputState::SetHeldState(const std::vector<std::string>& keys, const std::array<bool, 3>& buttons,
                              Vec2 position) {
    held_ = std::unordered_set<std::string>(keys.begin(), keys.end());
    down_.clear();
    up_.clear();
    for (size_t b = 0; b < 3; ++b) {
        buttons_[b] = buttons[b];
        buttonsDown_[b] = buttonsUp_[b] = false;
    }
    mousePosition_ = position;
    // Zeroed so that the jump to the new position does not read as movement.
    mouseDelta_ = {};
}

// Lets go of everything as if the player had, reporting a release for each key and button that was
// held. Cancelled touches stay listed until the next Refresh() removes them, and the key part of
// each axis is not reset but falls back at its gravity.
void InputState::ReleaseAll() {
    for (const std::string& k : held_) {
        up_.insert(k);
    }
    held_.clear();
    for (int b = 0; b < 3; ++b) {
        // Takes the old state before the next line clears it; the other way round no release would
        // be reported.
        buttonsUp_[b] = buttons_[b];
        buttons_[b] = false;
    }
    for (Touch& t : touches_) {
        t.phase = TouchPhase::Canceled;
    }
    analog_.clear();
}

void InputState::Refresh(float dt) {
    // Runs before the queue is read, so events the hook queues still count in this frame.
    if (refreshHook_) {
        refreshHook_(*this, dt);
    }
    down_.clear();
    up_.clear();
    std::fill(std::begin(buttonsDown_), std::end(buttonsDown_), false);
    std::fill(std::begin(buttonsUp_), std::end(buttonsUp_), false);
    // Touches that ended last frame are gone; the rest hold still unless an event says otherwise.
    std::erase_if(touches_, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (Touch& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }
    // The delta is taken once, from here to the last position: moves from 10 to 15 and then 12
    // give 2.
    Vec2 lastMouse = mousePosition_;
    scroll_ = 0;
    for (Event& e : queue_) {
        switch (e.kind) {
        case Event::Key:
            // A repeated down for a held key is ignored, so key repeat makes no new presses. Down
            // and up in one frame set both edges, so a quick tap is still seen although the key
            // ends up not held.
            if (e.down && !held_.count(e.key)) {
                held_.insert(e.key);
                down_.insert(e.key);
            } else if (!e.down && held_.count(e.key)) {
                held_.erase(e.key);
                up_.insert(e.key);
            }
            break;
        case Event::MouseMove:
            mousePosition_ = e.position;
            break;
        case Event::MouseButton:
            if (e.down && !buttons_[e.index]) {
                buttons_[e.index] = true;
                buttonsDown_[e.index] = true;
            } else if (!e.down && buttons_[e.index]) {
                buttons_[e.index] = false;
                buttonsUp_[e.index] = true;
            }
            break;
        case Event::Scroll:
            // Scroll events add up within a frame, while for mouse moves the last one wins.
            scroll_ += e.amount;
            break;
        case Event::TouchEvent: {
            auto it = std::find_if(touches_.begin(), touches_.end(),
                                   [&](const Touch& t) { return t.fingerId == e.index; });
            // A move from a finger that is not listed also starts a touch here and is reported as
            // Began.
            if (e.phase == TouchPhase::Began || it == touches_.end()) {
                if (it != touches_.end()) {
                    // A finger cannot begin twice: treat it as lifted and put down again.
                    touches_.erase(it);
                }
                // Only an unlisted finger gets here with such a phase; there is no touch to end,
                // so the event is dropped.
                if (e.phase == TouchPhase::Ended || e.phase == TouchPhase::Canceled) {
                    break;
                }
                touches_.push_back({e.index, e.position, {}, TouchPhase::Began});
                break;
            }
            // Sums all moves of the frame: going from 10 to 14 to 17 leaves a delta of 7. It must
            // come before the position is overwritten.
            it->deltaPosition += e.position - it->position;
            it->position = e.position;
            // A touch that began this frame reports Began even if it also moved.
            if (it->phase != TouchPhase::Began || e.phase == TouchPhase::Ended ||
                e.phase == TouchPhase::Canceled) {
                it->phase = e.phase;
            }
            break;
        }
        }
    }
    queue_.clear();
    mouseDelta_ = mousePosition_ - lastMouse;

    for (auto& [name, state] : axes_) {
        const AxisBinding& b = state.binding;
        float target = KeyValue(b);
        if (target != 0) {
            // A negative product means the keys now point the other way. With snap the axis
            // restarts from 0: at 0.8 with target -1 and a step of 0.3 it becomes -0.3, where
            // without snap it would be 0.5.
            if (b.snap && target * state.keyValue < 0) {
                state.keyValue = 0;
            }
            // With sensitivity 3 and dt 0.1 a held key takes the axis through 0.3, 0.6 and 0.9 to
            // 1.
            state.keyValue = MoveTowards(state.keyValue, target, b.sensitivity * dt);
        } else {
            // Also taken when keys of both directions are held, since they cancel out to a target
            // of 0.
            state.keyValue = MoveTowards(state.keyValue, 0, b.gravity * dt);
        }
        // Only the key part is eased; the analog part enters as it is, and keyValue is stored
        // apart so that the stick cannot disturb the easing.
        state.value = Stronger(state.keyValue, AnalogValue(b));
    }
}

// Picks the value of larger magnitude and keeps its sign: 0.5 and -0.8 give -0.8. On a tie the
// first wins, which for the axes is the key value.
float InputState::Stronger(float a, float b) {
    return std::fabs(b) > std::fabs(a) ? b : a;
}

float InputState::AnalogValue(const AxisBinding& b) const {
    float v = 0;
    if (b.analog.empty()) {
        return 0;
    }
    // Mouse movement and scroll are already amounts per frame, so they are not multiplied by dt.
    // They skip the dead zone and may go beyond the range -1 to 1.
    if (b.analog == "mouse x") {
        v = mouseDelta_.x * b.sensitivity;
    } else if (b.analog == "mouse y") {
        v = mouseDelta_.y * b.sensitivity;
    } else if (b.analog == "mouse scroll") {
        v = scroll_ * b.sensitivity;
    } else {
        auto it = analog_.find(b.analog);
        v = it == analog_.end() ? 0.0f : it->second;
        // With a dead zone of 0.2, 0.1 becomes 0 while 0.25 passes unchanged; the rest of the
        // range is not rescaled.
        v = std::fabs(v) < b.dead ? 0.0f : v;
    }
    return b.invert ? -v : v;
}

// Gives -1, 0 or 1. Each side counts once however many of its keys are held, so two positive keys
// still make 1, and one key on each side makes 0.
float InputState::KeyValue(const AxisBinding& b) const {
    float v = 0;
    for (const std::string& k : b.positive) {
        if (held_.count(k)) {
            v += 1;
            break;
        }
    }
    for (const std::string& k : b.negative) {
        if (held_.count(k)) {
            v -= 1;
            break;
        }
    }
    return b.invert ? -v : v;
}

// Returns the eased value stored by the last Refresh(), so repeated reads in a frame agree.
float InputState::GetAxis(std::string_view name) const {
    auto it = axes_.find(std::string(name));
    if (it == axes_.end()) {
        ReportUnknownAxis(name);
        return 0;
    }
    return it->second.value;
}

bool InputState::AnyKeyIn(const AxisBinding& b, const std::unordered_set<std::string>& keys) {
    for (const std::vector<std::string>* side : {&b.positive, &b.negative}) {
        for (const std::string& key : *side) {
            if (keys.count(key) != 0) {
                return true;
            }
        }
    }
    return false;
}

// A key of either direction counts as the button. An unknown name is simply false here, whereas
// the axis getters log it.
bool InputState::GetButtonDown(std::string_view name) const {
    auto it = axes_.find(std::string(name));
    return it != axes_.end() && AnyKeyIn(it->second.binding, down_);
}

bool InputState::GetButtonUp(std::string_view name) const {
    auto it = axes_.find(std::string(name));
    return it != axes_.end() && AnyKeyIn(it->second.binding, up_);
}

// Works from the held keys and analog values directly, without easing, so a key takes it straight
// to 1 or -1.
float InputState::GetAxisRaw(std::string_view name) const {
    auto it = axes_.find(std::string(name));
    if (it == axes_.end()) {
        ReportUnknownAxis(name);
        return 0;
    }
    return Stronger(KeyValue(it->second.binding), AnalogValue(it->second.binding));
}

void InputState::ReportUnknownAxis(std::string_view name) const {
    // emplace reports an insertion only the first time, so an axis polled each frame logs one
    // error per name.
    if (unknownAxes_.emplace(name).second) {
        Log::Error("Input axis " + std::string(name) + " is not set up");
    }
}

void InputState::SetAxis(AxisBinding binding) {
    // Copied first, because the binding that holds the name is moved away on the next line.
    // Setting an existing axis again replaces its binding and restarts its values at 0.
    std::string name = binding.name;
    axes_[name] = AxisState{std::move(binding), 0, 0};
}

bool Input::GetKey(std::string_view key) {
    return World::Current().input().GetKey(key);
}
bool Input::anyKey() {
    return World::Current().input().anyKey();
}
bool Input::GetKeyDown(std::string_view key) {
    return World::Current().input().GetKeyDown(key);
}
bool Input::GetKeyUp(std::string_view key) {
    return World::Current().input().GetKeyUp(key);
}
Vec2 Input::mousePosition() {
    return World::Current().input().mousePosition();
}
bool Input::GetMouseButton(int button) {
    return World::Current().input().GetMouseButton(button);
}
bool Input::GetMouseButtonDown(int button) {
    return World::Current().input().GetMouseButtonDown(button);
}
bool Input::GetMouseButtonUp(int button) {
    return World::Current().input().GetMouseButtonUp(button);
}
int Input::touchCount() {
    return World::Current().input().touchCount();
}
const Touch& Input::GetTouch(int index) {
    return World::Current().input().GetTouch(index);
}
Vec3 Input::acceleration() {
    return World::Current().input().acceleration();
}
bool Input::GetButtonDown(std::string_view name) {
    return World::Current().input().GetButtonDown(name);
}
bool Input::GetButtonUp(std::string_view name) {
    return World::Current().input().GetButtonUp(name);
}
float Input::GetAxis(std::string_view name) {
    return World::Current().input().GetAxis(name);
}
float Input::GetAxisRaw(std::string_view name) {
    return World::Current().input().GetAxisRaw(name);
}
bool Input::HasAxis(std::string_view name) {
    return World::Current().input().HasAxis(name);
}

} // namespace engine
