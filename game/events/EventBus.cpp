/*
 * Serialises bus operations with one token. An operation that finds it taken waits in a queue, and
 * each release posts the next to the main thread. The counts and descriptions walk this engine's
 * sets.
 */
#include "game/events/EventBus.h"

#include <atomic>

namespace Quenvale::Events {

// Atomic because engines on different threads share this numbering.
std::size_t EventBus::NextTypeSlot() {
    static std::atomic<std::size_t> next{0};
    return next++;
}

bool EventBus::TryTakeToken() {
    if (!m_free) return false;
    m_free = false;
    return true;
}

void EventBus::ReleaseToken() {
    if (m_waiting.empty()) {
        m_free = true;
        return;
    }
    // Hand the token straight to the head: it stays taken, so a call made before the head
    // resumes queues behind it.
    auto next = std::move(m_waiting.front());
    m_waiting.pop_front();
    m_engine.mainThread().Post([this, next = std::move(next)]() mutable { RunHoldingToken(next); });
}

void EventBus::Enqueue(std::function<void()> operation) { m_waiting.push_back(std::move(operation)); }

void EventBus::ReportFailure(std::exception_ptr failure) {
    // Thrown from the queue, so the failed operation's caller never sees it.
    m_engine.mainThread().Post([failure] { std::rethrow_exception(failure); });
}

std::size_t EventBus::TotalHandlerCount() const {
    std::size_t total = 0;
    // A slot is null when its type was used only in another engine.
    for (const auto& set : m_sets)
        if (set) total += set->Count();
    return total;
}

std::vector<std::string> EventBus::DescribeHandlers() const {
    std::vector<std::string> out;
    for (const auto& set : m_sets)
        if (set)
            for (auto& handler : set->Describe()) out.push_back(engine::ShortTypeName(set->Type()) + ": " + handler);
    return out;
}

}  // namespace Quenvale::Events
