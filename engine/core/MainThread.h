#pragma once
// The main-thread continuation queue. Anything may post; the frame loop drains it once per
// frame, and a drain runs only what was posted before it began, so work that posts more
// work advances one step per frame instead of spinning inside a single drain.
#include <cstddef>
#include <functional>

namespace engine {

class MainThreadQueue {
public:
    static void Post(std::function<void()> work);
    // Runs what was queued when the call began. A failure in one item is logged as an
    // unhandled error and the drain goes on with the next.
    static void Drain();
    // Drains repeatedly until nothing is left (engine shutdown); returns the number run.
    static std::size_t DrainAll(std::size_t maxRounds = 10000);
    static std::size_t Pending();
};

}  // namespace engine
