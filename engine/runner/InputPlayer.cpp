/*
 * Plays recorded input by acting as the world's frame feed: Feed receives the loop's frame time
 * and returns the one to use instead. Start stores the replay and attaches, Feed waits for the
 * start moment and then applies the actions due at each frame, and Detach ends playback after a
 * press, a call to Stop or the replay's quit action. The world must outlive a player that is still
 * attached.
 */
#include "engine/runner/InputPlayer.h"

#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/runner/InputActions.h"

namespace engine {

namespace {

// Lets a frame start count as at a time a little ahead of it, s: the recorder writes times to the
// microsecond, and frames are milliseconds apart.
constexpr double kTimeSlack = 1e-4;

} // namespace

InputPlayer::~InputPlayer() {
    if (world_) {
        world_->SetFrameFeed(nullptr);
    }
}

void InputPlayer::Start(World& world, ReplayFile replay, double startAt, std::function<void()> onStart,
                        bool applyScreen) {
    Stop();
    world_ = &world;
    replay_ = std::move(replay);
    startAt_ = startAt;
    onStart_ = std::move(onStart);
    applyScreen_ = applyScreen;
    state_ = State::waiting;
    next_ = 0;
    now_ = 0;
    analog_.clear();
    // Holds until the first recorded tilt, as the recorder writes only changes.
    tilt_ = world.input().acceleration();
    world.SetFrameFeed([this](float loopDt) { return Feed(loopDt); });
}

void InputPlayer::Stop() {
    if (world_) {
        Detach(State::stopped);
    }
}

void InputPlayer::Detach(State end) {
    world_->SetFrameFeed(nullptr);
    world_ = nullptr;
    state_ = end;
}

float InputPlayer::Feed(float loopDt) {
    InputState& input = world_->input();
    // Has to precede the recorded actions, which would otherwise be thrown out with the player's
    // own events.
    if (input.DiscardQueued()) {
        Detach(State::stopped);
        return loopDt;
    }
    if (state_ == State::waiting) {
        if (world_->time().unscaledTime + kTimeSlack < startAt_) {
            return loopDt;
        }
        state_ = State::playing;
        const ReplayHeader& h = replay_.header;
        input.SetHeldState(h.keys, h.buttons, h.mouse);
        Random::Global().SetState(h.random);
        if (onStart_) {
            onStart_();
        }
    }
    const std::vector<ScriptAction>& actions = replay_.input.actions;
    // Stops at the first action not yet due, so actions must be in time order. With 1/60 s frames
    // the second frame starts at about 0.0166667 but its lines say 0.016667: without the slack
    // they would slip to the third.
    while (next_ < actions.size() && actions[next_].at <= now_ + kTimeSlack) {
        const ScriptAction& a = actions[next_++];
        if (a.kind == "quit") {
            Detach(State::finished);
            return loopDt;
        }
        if (a.kind == "frame") {
            frameTime_ = a.action["frame"].get<float>();
        } else if (a.kind == "analog") {
            analog_[a.action["analog"].get<std::string>()] = a.action["value"].get<float>();
        } else if (a.kind == "tilt") {
            const nlohmann::json& t = a.action["tilt"];
            tilt_ = {t[0].get<float>(), t[1].get<float>(), t[2].get<float>()};
        } else if (a.kind != "screen" || applyScreen_) {
            ApplyInputAction(*world_, a);
        }
    }
    // Sticks and tilt are states, not events: the recorded ones replace whatever the player's devices set.
    input.ClearAnalog();
    for (const auto& [source, value] : analog_) {
        input.SetAnalog(source, value);
    }
    input.SetAcceleration(tilt_);
    // Advances by the recorded frame time, whatever the loop's own was.
    now_ += frameTime_;
    return frameTime_;
}

} // namespace engine
