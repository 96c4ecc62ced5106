/*
 * Records the time between ticks and summarises a window of them. Tick adds each interval to the
 * window, and TakeStats hands the window to SummarizeFrameTimes and empties it. The last frame's
 * duration and the previous tick survive, so the next window continues without a gap.
 */
#include "platform/sdl/FrameTimer.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace platform {

namespace {

// Needs ascending, non-empty input, since size() - 1 would wrap on an empty one. For 10, 12, 14,
// 30 at 0.5 the position is 1.5, giving 13.
double Percentile(const std::vector<double>& sorted, double fraction) {
    const double position = fraction * static_cast<double>(sorted.size() - 1);
    const auto below = static_cast<std::size_t>(std::floor(position));
    const std::size_t above = std::min(below + 1, sorted.size() - 1);
    return sorted[below] + (sorted[above] - sorted[below]) * (position - static_cast<double>(below));
}

}  // namespace

FrameStats SummarizeFrameTimes(std::vector<double> milliseconds) {
    FrameStats stats;
    if (milliseconds.empty()) return stats;
    std::sort(milliseconds.begin(), milliseconds.end());
    stats.frames = milliseconds.size();
    stats.medianMs = Percentile(milliseconds, 0.5);
    stats.p99Ms = Percentile(milliseconds, 0.99);
    stats.meanMs = std::accumulate(milliseconds.begin(), milliseconds.end(), 0.0) / static_cast<double>(milliseconds.size());
    return stats;
}

void FrameTimer::Tick(Clock::time_point now) {
    if (m_started) {
        m_lastSeconds = std::chrono::duration<double>(now - m_previous).count();
        m_windowSeconds += m_lastSeconds;
        m_windowMs.push_back(m_lastSeconds * 1000.0);
    }
    m_started = true;
    m_previous = now;
}

FrameStats FrameTimer::TakeStats() {
    FrameStats stats = SummarizeFrameTimes(std::move(m_windowMs));
    // A moved-from vector has unspecified contents, so it is cleared before reuse.
    m_windowMs.clear();
    m_windowSeconds = 0.0;
    return stats;
}

}  // namespace platform
