#pragma once
// Plays a script of timed actions into a running world, for the headless runner and the window alike. Times
// are unscaled seconds since start, advanced by the caller one frame at a time; "measure" starts timing the
// frames that follow (FrameTimes), which is how the timedemo times only its route.

#include "engine/runner/FrameTimes.h"
#include "engine/runner/Script.h"

#include <iosfwd>
#include <string>

namespace engine {

class World;

class ScriptPlayer {
public:
    // Reads and parses the script file; false after logging why (the run then stops with exit code 2).
    bool Load(const std::string& path);
    // Applies every action due by the start of the frame beginning at now (unscaled s since start; times are
    // compared in frames of frameTime s, so rounding never skips one). False when the run should stop: a quit
    // action ran, or no action is left (logged as a warning).
    bool RunDue(World& world, double now, float frameTime, std::ostream& out);
    // Applies one action to the running world; dumps and call results go to out, one JSON line each.
    void Apply(World& world, const ScriptAction& action, std::ostream& out);

    // Marks the start of a frame at now (s on a steady clock); counted once a "measure" action has run.
    void FrameStarted(double now);
    // Writes the timed frames' report to out when a "measure" action ran.
    void WriteReport(std::ostream& out) const;
    // Whether the loaded script holds a "screenshot" action.
    bool takesScreenshots() const;
    // The frame time the last "frame" action set, unscaled s; 0 until one runs.
    float frameTime() const { return frameTime_; }

private:
    Script script_;
    size_t next_ = 0;        // the first action not yet applied
    bool quit_ = false;      // a quit action ran
    bool measuring_ = false; // a measure action ran
    float frameTime_ = 0;    // set by a "frame" action, s
    FrameTimes times_;
};

} // namespace engine
