/*
 * Collects frame start times and turns them into rate, percentile and memory figures, written out
 * as a text block. Each mark closes the frame before it, so n marks give n - 1 lengths. Report
 * works on its own list of lengths and leaves the marks alone, so more frames can follow it.
 */
#include "engine/runner/FrameTimes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <sys/resource.h>

namespace engine {

void FrameTimes::FrameStarted(double now) {
    starts_.push_back(now);
}

FrameReport FrameTimes::Report() const {
    FrameReport r;
    // Filled in before the check, so a run with fewer than two marks still reports memory beside
    // zeros.
    r.peakMemoryMb = PeakMemoryMb();
    if (!timed()) {
        return r;
    }
    std::vector<double> lengths;
    lengths.reserve(starts_.size() - 1);
    for (size_t i = 1; i < starts_.size(); ++i) {
        lengths.push_back(starts_[i] - starts_[i - 1]);
    }
    r.frames = static_cast<int>(lengths.size());
    r.seconds = starts_.back() - starts_.front();
    r.meanFps = r.seconds > 0 ? r.frames / r.seconds : 0;
    // The nearest-rank percentile: the smallest length that at least 95 % of the frames do not exceed.
    const auto rank = static_cast<size_t>(std::ceil(0.95 * static_cast<double>(lengths.size())));
    // The rank counts from 1 and the vector from 0: 10 lengths give ceil(9.5) = 10 and so index 9,
    // the longest.
    std::nth_element(lengths.begin(), lengths.begin() + static_cast<std::ptrdiff_t>(rank - 1), lengths.end());
    r.p95FrameMs = lengths[rank - 1] * 1000;
    return r;
}

double FrameTimes::PeakMemoryMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in kB.
    return static_cast<double>(usage.ru_maxrss) / 1024;
}

void WriteFrameReport(const FrameReport& report, std::ostream& out) {
    char text[320];
    std::snprintf(text, sizeof text,
                  "timedemo: %d frames in %.2f s\n"
                  "timedemo: mean %.1f fps\n"
                  "timedemo: p95 frame %.1f ms\n"
                  "timedemo: peak memory %.0f MB\n",
                  report.frames, report.seconds, report.meanFps, report.p95FrameMs, report.peakMemoryMb);
    out << text << std::flush;
}

} // namespace engine
