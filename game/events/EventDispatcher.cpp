#include "game/events/EventDispatcher.h"

#include "engine/core/MainThread.h"

#include <deque>

namespace Quenvale::Events {
namespace {

// The bus's lock token: a semaphore of count 1 whose waiters form one FIFO queue.
struct LockToken {
    bool free = true;
    std::deque<std::function<void()>> waiting;
};

LockToken& Token() {
    static LockToken token;
    return token;
}

}  // namespace

bool EventDispatcher::TryTakeToken() {
    auto& token = Token();
    if (!token.free) return false;
    token.free = false;
    return true;
}

void EventDispatcher::ReleaseToken() {
    auto& token = Token();
    if (token.waiting.empty()) {
        token.free = true;
        return;
    }
    // Hand the token straight to the head: it stays taken, so a call made before the head
    // resumes queues behind it.
    auto next = std::move(token.waiting.front());
    token.waiting.pop_front();
    engine::MainThreadQueue::Post([next = std::move(next)]() mutable { RunHoldingToken(next); });
}

void EventDispatcher::Enqueue(std::function<void()> operation) { Token().waiting.push_back(std::move(operation)); }

void EventDispatcher::ReportFailure(std::exception_ptr failure) {
    engine::MainThreadQueue::Post([failure] { std::rethrow_exception(failure); });
}

std::size_t EventDispatcher::TotalHandlerCount() {
    std::size_t total = 0;
    for (const auto& set : detail::HandlerSets()) total += set.count();
    return total;
}

std::vector<std::string> EventDispatcher::DescribeHandlers() {
    std::vector<std::string> out;
    for (const auto& set : detail::HandlerSets())
        for (auto& handler : set.describe()) out.push_back(engine::ShortTypeName(*set.type) + ": " + handler);
    return out;
}

bool EventDispatcher::IsIdle() { return Token().free && Token().waiting.empty(); }

}  // namespace Quenvale::Events
