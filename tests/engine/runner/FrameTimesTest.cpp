/*
 * Feeds made-up frame start times to a FrameTimes and checks the report drawn from them, then the
 * text that report is written as. A frame's length is the gap between two starts, so no clock is
 * read and the expected figures are exact.
 */
#include "engine/runner/FrameTimes.h"

#include <gtest/gtest.h>
#include <sstream>
#include <vector>

using namespace engine;

namespace {

struct ReportCase {
    const char* name;
    std::vector<double> lengths; // s, in the order the frames ran
    int frames;
    double meanFps;
    double p95Ms;
};

class FrameReportTest : public ::testing::TestWithParam<ReportCase> {};

TEST_P(FrameReportTest, FramesMeanRateAndP95ComeFromTheFrameStarts) {
    // One start comes before the loop and one after each length, so n lengths take n + 1 calls.
    // The last start only closes the frame before it.
    const ReportCase& c = GetParam();
    FrameTimes times;
    double now = 12.5; // any steady-clock origin
    times.FrameStarted(now);
    for (double length : c.lengths) {
        now += length;
        times.FrameStarted(now);
    }
    const FrameReport r = times.Report();
    EXPECT_EQ(r.frames, c.frames);
    EXPECT_NEAR(r.meanFps, c.meanFps, 1e-9);
    EXPECT_NEAR(r.p95FrameMs, c.p95Ms, 1e-9);
    EXPECT_GT(r.peakMemoryMb, 1) << "the test process itself holds more than a megabyte";
}

std::vector<double> Frames(int count, double length) {
    return std::vector<double>(static_cast<size_t>(count), length);
}

// Puts the slow frames after the third fast one, so fast must be at least 3. The lengths arrive
// unsorted: a percentile read off the running order would be wrong.
std::vector<double> WithSlow(int fast, int slow) {
    std::vector<double> v = Frames(fast, 0.010);
    v.insert(v.begin() + 3, static_cast<size_t>(slow), 0.100);
    return v;
}

// The mean rate is frames over total time, not the average of each frame's rate. Two slow frames:
// 18 * 0.010 + 2 * 0.100 = 0.38 s, so 20 / 0.38 = 52.6 fps, where averaging the rates would give
// 91.
INSTANTIATE_TEST_SUITE_P(
    Runs, FrameReportTest,
    ::testing::Values(ReportCase{"OneFrame", {0.020}, 1, 50, 20},
                      ReportCase{"SteadyFrames", Frames(60, 0.016), 60, 62.5, 16},
                      // One slow frame in twenty is within the 5 % the percentile leaves out; two are not.
                      ReportCase{"OneSlowFrameInTwenty", WithSlow(19, 1), 20, 20 / 0.29, 10},
                      ReportCase{"TwoSlowFramesInTwenty", WithSlow(18, 2), 20, 20 / 0.38, 100}),
    [](const ::testing::TestParamInfo<ReportCase>& info) { return std::string(info.param.name); });

TEST(FrameTimes, NothingIsTimedUntilAFrameHasEnded) {
    FrameTimes times;
    EXPECT_FALSE(times.timed());
    EXPECT_EQ(times.Report().frames, 0);
    times.FrameStarted(1);
    EXPECT_FALSE(times.timed());
    EXPECT_EQ(times.Report().meanFps, 0);
}

TEST(FrameTimes, TheReportIsOneBlockOfNamedFigures) {
    FrameReport r;
    r.frames = 900;
    r.seconds = 30;
    r.meanFps = 30;
    // Exactly halfway between 41.2 and 41.3 and exact in binary, so the tie goes to the even digit
    // and prints as 41.2.
    r.p95FrameMs = 41.25;
    r.peakMemoryMb = 231.4;
    std::ostringstream out;
    WriteFrameReport(r, out);
    EXPECT_EQ(out.str(), "timedemo: 900 frames in 30.00 s\n"
                         "timedemo: mean 30.0 fps\n"
                         "timedemo: p95 frame 41.2 ms\n"
                         "timedemo: peak memory 231 MB\n");
}

} // namespace
