/*
 * Checks how frame times are summarised and how the timer collects them. The timer test passes in
 * made-up time points instead of reading a clock, so its results do not depend on the machine's
 * speed.
 */
#include "platform/sdl/FrameTimer.h"

#include <gtest/gtest.h>

#include <numeric>

using platform::FrameTimer;
using platform::SummarizeFrameTimes;

TEST(FrameStats, MedianAndPercentileInterpolateBetweenSamples) {
    struct Case {
        std::vector<double> samples;
        double median, p99, mean;
    };
    std::vector<double> hundred(100);
    std::iota(hundred.begin(), hundred.end(), 1.0);
    // A percentile p sits at rank p * (n - 1) of the sorted samples, counted from zero. For 1 to
    // 4, 0.99 * 3 = 2.97, giving 3 + 0.97 * 1 = 3.97; with the hitch, 0.99 * 9 = 8.91, giving 1 +
    // 0.91 * 39 = 36.49.
    const Case cases[] = {
        {{}, 0.0, 0.0, 0.0},
        {{5.0}, 5.0, 5.0, 5.0},
        {{4.0, 1.0, 3.0, 2.0}, 2.5, 3.97, 2.5},      // order does not matter
        {hundred, 50.5, 99.01, 50.5},
        {{1, 1, 1, 1, 1, 1, 1, 1, 1, 40}, 1.0, 36.49, 4.9},  // one hitch shows in the tail only
    };
    for (const Case& c : cases) {
        const auto stats = SummarizeFrameTimes(c.samples);
        EXPECT_EQ(stats.frames, c.samples.size());
        EXPECT_NEAR(stats.medianMs, c.median, 1e-9);
        EXPECT_NEAR(stats.p99Ms, c.p99, 1e-9);
        EXPECT_NEAR(stats.meanMs, c.mean, 1e-9);
    }
}

TEST(FrameTimer, MeasuresIntervalsBetweenTicksAndStartsAFreshWindowWhenRead) {
    FrameTimer timer;
    const auto t0 = FrameTimer::Clock::time_point{};
    using std::chrono::milliseconds;
    timer.Tick(t0);
    EXPECT_EQ(timer.LastFrameSeconds(), 0.0);
    EXPECT_EQ(timer.TakeStats().frames, 0u);  // the first tick only starts the clock
    timer.Tick(t0 + milliseconds(10));
    timer.Tick(t0 + milliseconds(30));
    EXPECT_NEAR(timer.LastFrameSeconds(), 0.020, 1e-9);
    // The intervals are 10 and 20 ms: they sum to 30 and their median is 15.
    EXPECT_NEAR(timer.WindowSeconds(), 0.030, 1e-9);
    const auto stats = timer.TakeStats();
    EXPECT_EQ(stats.frames, 2u);
    EXPECT_NEAR(stats.medianMs, 15.0, 1e-6);
    EXPECT_EQ(timer.WindowSeconds(), 0.0);
    timer.Tick(t0 + milliseconds(35));
    // Reading the stats keeps the last tick, so this interval runs from 30 to 35 ms.
    EXPECT_NEAR(timer.TakeStats().medianMs, 5.0, 1e-6);
}
