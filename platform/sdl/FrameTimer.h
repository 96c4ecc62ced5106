#pragma once
// Frame-time measurement: the time between consecutive presented frames, summarised as
// median and 99th percentile.
#include <chrono>
#include <cstddef>
#include <vector>

namespace platform {

struct FrameStats {
    std::size_t frames = 0;
    double medianMs = 0.0;
    double p99Ms = 0.0;
    double meanMs = 0.0;
};

// Percentiles interpolate between neighbouring samples; no samples give all zeros.
FrameStats SummarizeFrameTimes(std::vector<double> milliseconds);

class FrameTimer {
public:
    using Clock = std::chrono::steady_clock;

    // Call once per presented frame; the first call only starts the clock.
    void Tick(Clock::time_point now = Clock::now());

    // Seconds of the last measured frame (0 before the second tick).
    double LastFrameSeconds() const { return m_lastSeconds; }

    // Frames measured since the last TakeStats; reading them starts a new window.
    FrameStats TakeStats();
    // Seconds covered by the frames waiting for TakeStats.
    double WindowSeconds() const { return m_windowSeconds; }

private:
    bool m_started = false;
    Clock::time_point m_previous{};
    double m_lastSeconds = 0.0;
    double m_windowSeconds = 0.0;
    std::vector<double> m_windowMs;
};

}  // namespace platform
