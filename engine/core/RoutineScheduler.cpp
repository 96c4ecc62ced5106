/*
 * Turns each co_await in a Routine into a recorded wait and resumes the routine once a pass finds
 * that wait due. The await_transform overloads store the wait kind with its stamp, deadline or
 * condition in the promise, and ResumeFrame and ResumeFixedStep read them back from the innermost
 * coroutine of each entry. A running routine may start or stop others, so entries are found again
 * by id and the running and stopped flags put off destroying a frame that is still executing.
 * Tasks bypass the entries and hand their handle to the engine's real-time timers.
 */
#include "engine/core/RoutineScheduler.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <algorithm>

namespace engine {

// --- awaitables of Routine

static std::suspend_always Suspend(Routine::promise_type& p, RoutineWait wait) {
    p.wait = wait;
    return {};
}

// A routine waits on the clock of the engine current where it suspends (none: time zero).
static const TimeState& Clock() {
    static const TimeState none{};
    auto* e = Engine::TryCurrent();
    return e ? e->time() : none;
}

// The stamp keeps a second pass in the same frame from resuming it: suspended in frame 7, it is
// due in a pass given 8 or more.
std::suspend_always Routine::promise_type::await_transform(NextFrame) {
    stamp = Clock().frameCount;
    return Suspend(*this, RoutineWait::Frame);
}

std::suspend_always Routine::promise_type::await_transform(NextFixedStep) {
    stamp = Clock().fixedStepCount;
    return Suspend(*this, RoutineWait::FixedStep);
}

// At time 2.0 a wait of 0.5 gives a deadline of 2.5. A zero or negative wait is due in the next
// frame pass, even one in the same frame.
std::suspend_always Routine::promise_type::await_transform(Seconds s) {
    until = Clock().time + s.seconds;
    return Suspend(*this, RoutineWait::ScaledTime);
}

std::suspend_always Routine::promise_type::await_transform(WaitUntil w) {
    condition = std::move(w.condition);
    return Suspend(*this, RoutineWait::Condition);
}

// --- Task

void Task::promise_type::unhandled_exception() {
    try {
        // The coroutine calls this from inside its catch handler, so a bare throw has an exception
        // to rethrow and sort by type.
        throw;
    } catch (const std::exception& e) {
        Log::Error("Unhandled exception: {}", e.what());
    } catch (...) {
        Log::Error("Unhandled exception: unknown error");
    }
}

void Task::promise_type::RealTimeAwaiter::await_suspend(std::coroutine_handle<promise_type> h) const {
    auto* e = Engine::TryCurrent();
    if (!e) {
        // The awaiter lives in the frame destroyed here, so none of its members may be read
        // afterwards.
        h.destroy();   // no engine left to resume it: the task ends here
        return;
    }
    // The deadline is absolute real time, which timeScale does not stretch; NextFrame arrives here
    // as zero seconds.
    e->AddRealTimer(e->time().realtimeSinceStartup + seconds, h);
}

// --- scheduler

RoutineScheduler::~RoutineScheduler() { StopEverything(); }

// While a parent awaits a child, only the innermost coroutine has a wait set and may be resumed. A
// finishing child clears its parent's link, so the walk then ends at the parent.
static Routine::Handle Leaf(Routine::Handle root) {
    auto h = root;
    while (h.promise().child) h = h.promise().child;
    return h;
}

RoutineHandle RoutineScheduler::Start(Routine routine, Component* owner) {
    // Release takes the frame over from the Routine, whose destructor would otherwise destroy it
    // on return. An empty Routine yields id 0, which no entry has because ids start at 1.
    auto root = routine.Release();
    if (!root) return {};
    m_entries.push_back(Entry{m_nextId++, root, owner});
    RoutineHandle handle{m_entries.back().id};
    Resume(m_entries.size() - 1, root);
    Compact();
    return handle;
}

void RoutineScheduler::Resume(std::size_t index, Routine::Handle leaf) {
    std::uint64_t id = m_entries[index].id;
    // While this is set, Stop and StopAll only mark the entry: a coroutine frame must not be
    // destroyed while it executes.
    m_entries[index].running = true;
    leaf.promise().wait = RoutineWait::None;
    ++m_depth;
    leaf.resume();
    --m_depth;
    // The vector may have grown while the routine ran; find the entry again.
    auto it = std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.id == id; });
    if (it == m_entries.end()) return;
    it->running = false;
    auto root = it->root;
    // A child's exception is rethrown in its parent at the co_await, so the root holds an error
    // only if no routine in the chain caught it.
    if (root.promise().error) {
        try {
            std::rethrow_exception(root.promise().error);
        } catch (const std::exception& ex) {
            Log::Error("Unhandled exception in routine: {}", ex.what());
        } catch (...) {
            Log::Error("Unhandled exception in routine");
        }
        it->stopped = true;
    }
    if (root.done()) it->stopped = true;
    if (it->stopped) {
        // Each child is owned by the awaiter inside its parent's frame, so destroying the root
        // takes the whole chain with it.
        root.destroy();
        it->root = {};
    }
}

// An unknown, finished or zero handle matches nothing. A routine that stops itself runs on to its
// next wait, and Resume then destroys it.
void RoutineScheduler::Stop(RoutineHandle handle) {
    for (auto& e : m_entries) {
        if (e.id != handle.id || e.stopped) continue;
        e.stopped = true;
        if (!e.running && e.root) {
            e.root.destroy();
            e.root = {};
        }
    }
    if (m_depth == 0) Compact();
}

// Owners are compared by address only, so null stops the routines started without an owner.
void RoutineScheduler::StopAll(const Component* owner) {
    for (auto& e : m_entries) {
        if (e.owner != owner || e.stopped) continue;
        e.stopped = true;
        if (!e.running && e.root) {
            e.root.destroy();
            e.root = {};
        }
    }
    if (m_depth == 0) Compact();
}

void RoutineScheduler::StopEverything() {
    // Destroying a frame may destroy locals whose destructors stop routines: work on a copy.
    auto entries = std::move(m_entries);
    m_entries.clear();
    for (auto& e : entries)
        if (e.root && !e.running) e.root.destroy();
}

template <class Due>
void RoutineScheduler::ResumeWhere(Due due) {
    // Routines started during this pass wait for a later one.
    std::size_t count = m_entries.size();
    // With three entries at the start, a fourth started during the pass is not visited. The second
    // bound covers a vector that has shrunk meanwhile.
    for (std::size_t i = 0; i < count && i < m_entries.size(); ++i) {
        Entry& e = m_entries[i];
        // A routine that steps the engine reaches a nested pass while still running, and resuming
        // a coroutine that is not suspended is undefined.
        if (e.stopped || e.running || !e.root) continue;
        auto leaf = Leaf(e.root);
        if (due(leaf.promise())) Resume(i, leaf);
    }
    if (m_depth == 0) Compact();
}

void RoutineScheduler::ResumeFixedStep(std::uint64_t fixedStepCount) {
    ResumeWhere([&](Routine::promise_type& p) {
        return p.wait == RoutineWait::FixedStep && p.stamp < fixedStepCount;
    });
}

void RoutineScheduler::ResumeFrame(std::uint64_t frameCount, double time) {
    ResumeWhere([&](Routine::promise_type& p) {
        switch (p.wait) {
            case RoutineWait::Frame: return p.stamp < frameCount;
            case RoutineWait::ScaledTime: return time >= p.until;
            // An empty condition counts as met, since calling an empty std::function would throw.
            case RoutineWait::Condition: return !p.condition || p.condition();
            default: return false;
        }
    });
}

// A stopped entry that is still running is kept, because Resume must find it again to destroy its
// frame.
void RoutineScheduler::Compact() {
    m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                   [](const Entry& e) { return e.stopped && !e.running; }),
                    m_entries.end());
}

std::size_t RoutineScheduler::Count() const {
    return static_cast<std::size_t>(
        std::count_if(m_entries.begin(), m_entries.end(), [](const Entry& e) { return !e.stopped; }));
}

}  // namespace engine
