#include "engine/core/MainThread.h"

#include "engine/core/Log.h"

#include <deque>
#include <exception>
#include <mutex>

namespace engine {
namespace {

struct QueueState {
    std::mutex mutex;
    std::deque<std::function<void()>> items;
};

QueueState& State() {
    static QueueState state;
    return state;
}

void RunOne(std::function<void()>& work) {
    try {
        work();
    } catch (const std::exception& e) {
        Log::Error("Unhandled exception: {}", e.what());
    } catch (...) {
        Log::Error("Unhandled exception: unknown error");
    }
}

}  // namespace

void MainThreadQueue::Post(std::function<void()> work) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.items.push_back(std::move(work));
}

void MainThreadQueue::Drain() {
    auto& s = State();
    std::size_t count;
    {
        std::lock_guard lock(s.mutex);
        count = s.items.size();
    }
    for (std::size_t i = 0; i < count; ++i) {
        std::function<void()> work;
        {
            std::lock_guard lock(s.mutex);
            if (s.items.empty()) return;
            work = std::move(s.items.front());
            s.items.pop_front();
        }
        RunOne(work);
    }
}

std::size_t MainThreadQueue::DrainAll(std::size_t maxRounds) {
    std::size_t run = 0;
    for (std::size_t round = 0; round < maxRounds && Pending() > 0; ++round) {
        run += Pending();
        Drain();
    }
    return run;
}

std::size_t MainThreadQueue::Pending() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    return s.items.size();
}

}  // namespace engine
