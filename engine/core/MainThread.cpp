/*
 * A mutex-guarded queue of callables, run in posting order on whichever thread drains it. The lock
 * covers only queue access, never the running of an item, so work may post more work without
 * deadlock. The static calls forward to the current engine's queue.
 */
#include "engine/core/MainThread.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <exception>

namespace engine {
namespace {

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

void WorkQueue::Post(std::function<void()> work) {
    std::lock_guard lock(m_mutex);
    m_items.push_back(std::move(work));
}

void WorkQueue::Drain() {
    std::size_t count;
    {
        std::lock_guard lock(m_mutex);
        // Fixes how many items this drain may run; items posted meanwhile go behind them.
        count = m_items.size();
    }
    for (std::size_t i = 0; i < count; ++i) {
        std::function<void()> work;
        {
            std::lock_guard lock(m_mutex);
            // Another drain may have emptied the queue since the count was taken.
            if (m_items.empty()) return;
            work = std::move(m_items.front());
            m_items.pop_front();
        }
        RunOne(work);
    }
}

std::size_t WorkQueue::DrainAll(std::size_t maxRounds) {
    std::size_t run = 0;
    // The bound ends the loop even if work keeps reposting itself. One item that posts one more
    // takes two rounds and returns 2.
    for (std::size_t round = 0; round < maxRounds && Pending() > 0; ++round) {
        run += Pending();
        Drain();
    }
    return run;
}

std::size_t WorkQueue::Pending() const {
    std::lock_guard lock(m_mutex);
    return m_items.size();
}

void MainThreadQueue::Post(std::function<void()> work) { Engine::Current().mainThread().Post(std::move(work)); }
void MainThreadQueue::Drain() { Engine::Current().mainThread().Drain(); }
std::size_t MainThreadQueue::DrainAll(std::size_t maxRounds) { return Engine::Current().mainThread().DrainAll(maxRounds); }
std::size_t MainThreadQueue::Pending() { return Engine::Current().mainThread().Pending(); }

}  // namespace engine
