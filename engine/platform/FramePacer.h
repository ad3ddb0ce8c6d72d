#pragma once
// Frame timing of the presenting loop: measures each frame's length and keeps frames on a steady cadence at
// the target rate. Each frame is due one period after the previous one was due; a loop that fell more than a
// period behind starts a new cadence from now instead of rushing through frames to catch up. Times are
// seconds on a steady clock, passed in so the arithmetic is testable without waiting.

namespace engine {

class FramePacer {
public:
    // Frames per second on the desktop when the game sets no target.
    static constexpr int kDesktopFrameRate = 60;
    // The rate to aim for: the game's target, or the desktop default when it is -1 (or any value <= 0).
    static int EffectiveRate(int targetFrameRate);

    // The frame time to run a measured frame at: one period exactly when it is within a tenth of a period of
    // it (a frame on cadence, its jitter dropped: motion stays even, and a recording of the frames writes a
    // frame time only when one was late), else the measured time.
    static double Steady(double measured, int fps);

    // Starts a frame at now with the rate in frames per second; returns the seconds since the previous frame
    // started (one period for the first frame).
    double BeginFrame(double now, int fps);
    // When the next frame is due, seconds on the same clock.
    double nextFrameTime() const { return next_; }

private:
    bool started_ = false;
    double lastStart_ = 0; // when the previous frame started, s
    double next_ = 0;      // when the next frame is due, s
};

} // namespace engine
