#pragma once
// The main-thread continuation queue. Anything may post, from any thread; the frame loop
// drains it once per frame, and a drain runs only what was posted before it began, so work
// that posts more work advances one step per frame instead of spinning inside a single drain.
// Each engine owns one (Engine::mainThread()); MainThreadQueue's static calls reach the queue
// of the engine current on the calling thread.
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

namespace engine {

class WorkQueue {
public:
    void Post(std::function<void()> work);
    // Runs what was queued when the call began. A failure in one item is logged as an
    // unhandled error and the drain goes on with the next.
    void Drain();
    // Drains repeatedly until nothing is left (engine shutdown); returns the number run.
    std::size_t DrainAll(std::size_t maxRounds = 10000);
    std::size_t Pending() const;

private:
    mutable std::mutex m_mutex;
    std::deque<std::function<void()>> m_items;
};

class MainThreadQueue {
public:
    MainThreadQueue() = delete;
    // On the current engine's queue; throw std::logic_error when no engine is current.
    static void Post(std::function<void()> work);
    static void Drain();
    static std::size_t DrainAll(std::size_t maxRounds = 10000);
    static std::size_t Pending();
};

}  // namespace engine
