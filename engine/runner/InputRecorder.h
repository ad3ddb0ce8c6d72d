#pragma once
// Records a world's input for a replay: at the start of every frame, what the backends queued and what
// changed (keys, mouse buttons, the mouse position, wheel, touches, analog sources, tilt, screen size) as
// lines of the runner's script, with a "frame" line whenever the frame time changes. Frames where nothing
// changes write nothing.

#include "engine/math/Vector.h"
#include "engine/runner/ReplayFile.h"

#include <nlohmann/json.hpp>
#include <unordered_map>
#include <vector>

namespace engine {

class InputState;
class World;

class InputRecorder {
public:
    InputRecorder() = default;
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;
    // Detaches from the world's input if still recording.
    ~InputRecorder();

    // Starts a recording of the world's input from its next frame: the header takes the state now (seed,
    // random generator, screen, platform, held keys and buttons, mouse, settings); earlier lines are dropped.
    void Start(World& world);
    // Stops recording; the lines and header stay until the next Start.
    void Stop();
    bool recording() const { return world_ != nullptr; }

    // The state the recording started from (the caller may fill in delay).
    ReplayHeader& header() { return header_; }
    // The lines recorded so far.
    const std::vector<nlohmann::json>& lines() const { return lines_; }
    // Seconds recorded so far, to the microsecond as the lines: where the end line goes.
    double length() const;

private:
    void OnFrame(const InputState& input, float dt);

    World* world_ = nullptr;
    ReplayHeader header_;
    std::vector<nlohmann::json> lines_;
    double now_ = 0;       // unscaled seconds since the start at the frame being recorded
    float frameTime_ = -1; // the last frame time written, s
    Vec2 mouse_;           // the mouse position last written, pixels
    Vec3 tilt_;            // the acceleration last written, g
    int screenWidth_ = 0, screenHeight_ = 0;
    std::unordered_map<std::string, float> analog_; // analog values last written
};

} // namespace engine
