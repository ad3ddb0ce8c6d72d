/*
 * Writes a world's input as script lines, through a refresh hook that calls OnFrame with the input
 * state and the frame time. Start copies the current state into the header and the last written
 * values; OnFrame then adds lines for queued events and for differences from those values. Stop
 * removes the hook and leaves header, lines and length to be read. A recorder still attached must
 * go before its world, as its destructor reaches into the world's input.
 */
#include "engine/runner/InputRecorder.h"

#include "engine/core/Application.h"
#include "engine/core/Input.h"
#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/data/Settings.h"
#include "engine/runner/Script.h"

#include <cmath>

namespace engine {

namespace {

nlohmann::json Pair(Vec2 v) {
    return {json::ShortestDouble(v.x), json::ShortestDouble(v.y)};
}

} // namespace

double InputRecorder::length() const {
    return std::round(now_ * 1e6) / 1e6;
}

InputRecorder::~InputRecorder() {
    Stop();
}

void InputRecorder::Start(World& world) {
    Stop();
    const InputState& input = world.input();
    header_ = {};
    header_.seed = RunFacts::Get().seed;
    header_.random = Random::Global().State();
    header_.screenWidth = Screen::width();
    header_.screenHeight = Screen::height();
    header_.mobile = Application::isMobilePlatform();
    header_.keys = input.HeldKeys();
    for (int b = 0; b < 3; ++b) {
        header_.buttons[static_cast<size_t>(b)] = input.GetMouseButton(b);
    }
    header_.mouse = input.mousePosition();
    header_.settings = Settings::ToJson();
    lines_.clear();
    now_ = 0;
    // No positive frame time equals -1, so the first frame with a dt above 0 writes a "frame"
    // line.
    frameTime_ = -1;
    mouse_ = header_.mouse;
    tilt_ = input.acceleration();
    screenWidth_ = header_.screenWidth;
    screenHeight_ = header_.screenHeight;
    analog_.clear();
    // Sources already pushed when the recording starts are written with its first frame.
    world_ = &world;
    world.input().SetRefreshHook([this](const InputState& in, float dt) { OnFrame(in, dt); });
}

void InputRecorder::Stop() {
    if (world_) {
        world_->input().SetRefreshHook(nullptr);
        world_ = nullptr;
    }
}

void InputRecorder::OnFrame(const InputState& input, float dt) {
    // Whole microseconds: frames are far longer, and the player matches times to a frame within 0.1 ms.
    const double at = length();
    auto line = [this, at](const char* kind, nlohmann::json value) {
        lines_.push_back({{"at", at}, {kind, std::move(value)}});
        // The pointer holds only until the next push_back, which may move the elements, so a
        // caller must finish one line before starting another.
        return &lines_.back();
    };
    if (dt > 0 && dt != frameTime_) {
        line("frame", json::ShortestDouble(dt));
        frameTime_ = dt;
    }
    Vec2 mouse = mouse_;
    float scroll = 0;
    for (const InputState::Event& e : input.queued()) {
        switch (e.kind) {
        case InputState::Event::Key:
            (*line("key", e.key))["state"] = e.down ? "down" : "up";
            break;
        case InputState::Event::MouseMove:
            // Only where the mouse ends up in a frame counts.
            mouse = e.position;
            break;
        case InputState::Event::MouseButton:
            (*line("button", e.index))["state"] = e.down ? "down" : "up";
            break;
        case InputState::Event::Scroll:
            // Wheel steps within a frame are summed: 2 and -2 leave 0 and write no line.
            scroll += e.amount;
            break;
        case InputState::Event::TouchEvent: {
            nlohmann::json& l = *line("touch", e.index);
            l["position"] = Pair(e.position);
            l["phase"] = kTouchPhaseNames[static_cast<size_t>(e.phase)];
            break;
        }
        }
    }
    // A mouse that ends the frame where it was last written adds no line, whatever way it took.
    if (mouse != mouse_) {
        line("mouse", Pair(mouse));
        mouse_ = mouse;
    }
    if (scroll != 0) {
        line("scroll", json::ShortestDouble(scroll));
    }
    for (const auto& [source, value] : input.analogSources()) {
        auto it = analog_.find(source);
        // A source not yet written counts as 0: a new one at 0 is skipped, a new one at 0.5 is
        // written, and after that only a change from 0.5 is.
        if (it == analog_.end() ? value != 0 : it->second != value) {
            (*line("analog", source))["value"] = json::ShortestDouble(value);
            analog_[source] = value;
        }
    }
    // A source cleared since reads 0.
    for (auto& [source, value] : analog_) {
        if (value != 0 && input.analogSources().count(source) == 0) {
            (*line("analog", source))["value"] = 0;
            // Storing 0 keeps the clearing from being written again every frame, and a later
            // return to 0.5 still shows as a change.
            value = 0;
        }
    }
    const Vec3 tilt = input.acceleration();
    if (tilt != tilt_) {
        line("tilt",
             {json::ShortestDouble(tilt.x), json::ShortestDouble(tilt.y), json::ShortestDouble(tilt.z)});
        tilt_ = tilt;
    }
    if (Screen::width() != screenWidth_ || Screen::height() != screenHeight_) {
        screenWidth_ = Screen::width();
        screenHeight_ = Screen::height();
        line("screen", {screenWidth_, screenHeight_});
    }
    // Comes last so that lines carry the start time of their frame, the first at 0. InputPlayer
    // matches this by applying actions before it adds the frame time.
    now_ += dt;
}

} // namespace engine
