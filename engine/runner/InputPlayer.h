#pragma once
// Plays a replay's input into a world: from a given moment, every frame runs at the recorded frame time with
// the recorded input, and the player's own input is dropped; a press of the player's (a key, a mouse button,
// a finger) stops the playback.

#include "engine/math/Vector.h"
#include "engine/runner/ReplayFile.h"

#include <functional>
#include <string>
#include <unordered_map>

namespace engine {

class World;

class InputPlayer {
public:
    enum class State {
        idle,     // not started
        waiting,  // attached, the player's input dropped, the replay's start not reached yet
        playing,  // feeding the recorded frames
        stopped,  // the player pressed something; detached
        finished, // reached the end line; detached
    };

    InputPlayer() = default;
    InputPlayer(const InputPlayer&) = delete;
    InputPlayer& operator=(const InputPlayer&) = delete;
    // Detaches from the world if still attached.
    ~InputPlayer();

    // Attaches to the world and plays replay from the first frame that starts at startAt (unscaled seconds of
    // the world's clock) or later: the held keys and buttons and the mouse of the header are set, the random
    // generator put back to the header's state, then onStart runs, then the frame's recorded input is
    // applied. applyScreen: the replay's screen sizes apply too (headless; a window keeps its own).
    void Start(World& world, ReplayFile replay, double startAt, std::function<void()> onStart,
               bool applyScreen);
    // Detaches at once (the state becomes stopped unless it already ended).
    void Stop();
    State state() const { return state_; }
    // Recorded seconds played so far.
    double position() const { return now_; }

private:
    float Feed(float loopDt);
    void Detach(State end);

    World* world_ = nullptr;
    ReplayFile replay_;
    double startAt_ = 0;
    std::function<void()> onStart_;
    bool applyScreen_ = false;
    State state_ = State::idle;
    size_t next_ = 0;
    double now_ = 0;
    float frameTime_ = 1.0f / 60;
    std::unordered_map<std::string, float> analog_; // the recorded sources' values
    Vec3 tilt_{0, -1, 0};                           // the recorded acceleration, g
};

} // namespace engine
