// Frame cadence arithmetic, with the clock passed in (nothing here waits).

#include "engine/platform/FramePacer.h"

#include <gtest/gtest.h>

namespace {

using engine::FramePacer;

TEST(FramePacer, UnsetTargetMeansTheDesktopRate) {
    EXPECT_EQ(FramePacer::EffectiveRate(-1), 60);
    EXPECT_EQ(FramePacer::EffectiveRate(0), 60);
    EXPECT_EQ(FramePacer::EffectiveRate(30), 30);
    EXPECT_EQ(FramePacer::EffectiveRate(144), 144);
}

TEST(FramePacer, KeepsTheCadenceAndRestartsItAfterAStall) {
    const double period = 1.0 / 30;
    const struct {
        double now;      // when the frame starts, s
        double measured; // expected frame time, s
        double next;     // expected due time of the next frame, s
    } frames[] = {
        {10.0, period, 10.0 + period},                          // first frame: one period
        {10.0 + period, period, 10.0 + 2 * period},             // on time
        {10.0 + 2.5 * period, 1.5 * period, 10.0 + 3 * period}, // late by half a period: cadence kept
        {10.0 + 3 * period, 0.5 * period, 10.0 + 4 * period},
        {11.0, 1.0 - 3 * period, 11.0 + period}, // a long stall: a new cadence from now
    };
    FramePacer pacer;
    for (const auto& f : frames) {
        EXPECT_NEAR(pacer.BeginFrame(f.now, 30), f.measured, 1e-9) << "frame at " << f.now;
        EXPECT_NEAR(pacer.nextFrameTime(), f.next, 1e-9) << "frame at " << f.now;
    }
}

TEST(FramePacer, ARateChangeTakesEffectOnTheNextFrame) {
    FramePacer pacer;
    pacer.BeginFrame(0, 60);
    EXPECT_NEAR(pacer.nextFrameTime(), 1.0 / 60, 1e-9);
    pacer.BeginFrame(1.0 / 60, 30);
    EXPECT_NEAR(pacer.nextFrameTime(), 1.0 / 60 + 1.0 / 30, 1e-9);
}

TEST(FramePacer, AFrameWithinATenthOfAPeriodRunsAtThePeriodAndOthersAtTheirMeasuredTime) {
    const double period = 1.0 / 60;
    const struct {
        double measured; // s
        double run;      // s
    } frames[] = {
        {period, period},
        {period * 1.05, period}, // jitter of a frame on cadence
        {period * 0.93, period},
        {period * 1.5, period * 1.5}, // late
        {period * 0.5, period * 0.5}, // early
        {0.25, 0.25},                 // a stall
    };
    for (const auto& f : frames) {
        EXPECT_DOUBLE_EQ(FramePacer::Steady(f.measured, 60), f.run) << "measured " << f.measured;
    }
    EXPECT_DOUBLE_EQ(FramePacer::Steady(1.0 / 31, -1), 1.0 / 31)
        << "the desktop rate when the game sets none";
}

} // namespace
