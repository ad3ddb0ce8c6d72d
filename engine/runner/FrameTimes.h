#pragma once
// Frame timing for measured runs (the timedemo): the wall-clock start of every frame, and the figures a
// player or CI compares: frames, mean rate, the 95th percentile frame time and the process's peak memory.

#include <iosfwd>
#include <vector>

namespace engine {

struct FrameReport {
    int frames = 0;          // frames timed
    double seconds = 0;      // wall-clock time they took, s
    double meanFps = 0;      // frames per second over that time
    double p95FrameMs = 0;   // 95 % of the frames took at most this long, ms
    double peakMemoryMb = 0; // largest resident set of the process so far (getrusage), MB of 2^20 bytes
};

class FrameTimes {
public:
    // Marks the start of a frame, seconds on a steady clock; a frame lasts from its start to the next one's.
    void FrameStarted(double now);
    // The figures over the frames marked so far (a frame ends where the next starts, so the last mark only
    // closes the frame before it).
    FrameReport Report() const;
    // Whether any frame was timed.
    bool timed() const { return starts_.size() > 1; }

    // The process's peak resident set, MB.
    static double PeakMemoryMb();

private:
    std::vector<double> starts_; // frame starts, s
};

// Writes the report as a block of lines headed "timedemo:".
void WriteFrameReport(const FrameReport& report, std::ostream& out);

} // namespace engine
