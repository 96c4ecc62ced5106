#pragma once
// Routines: C++20 coroutines stepped by the frame loop. This is the only engine header that
// includes <coroutine>, so a toolchain with another coroutine header needs one change here.
//
//   Routine Blink() { while (true) { Toggle(); co_await Seconds{0.5f}; } }
//   StartCoroutine(Blink());
//
// A routine belongs to the component that started it and stops when that component is
// disabled or destroyed. A Task is fire-and-forget: it waits real time and resumes on the
// main thread through the continuation queue.
#if __has_include(<coroutine>)
#include <coroutine>
#else
// An older libc++ (the browser toolchain's) has the coroutine types only under
// std::experimental, where its clang also looks for them; the engine spells them std::.
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::noop_coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

struct NextFrame {};
struct NextFixedStep {};
struct Seconds {            // scaled game time
    float seconds;
};
struct RealSeconds {        // unscaled wall time
    float seconds;
};
struct WaitUntil {          // checked once per frame in the routine phase
    std::function<bool()> condition;
};

enum class RoutineWait : std::uint8_t { None, Frame, FixedStep, ScaledTime, Condition };

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct promise_type {
        RoutineWait wait = RoutineWait::None;
        std::uint64_t stamp = 0;      // frame or fixed-step count at suspension
        double until = 0;             // scaled time to resume at
        std::function<bool()> condition;
        Handle parent;
        Handle child;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(Handle h) noexcept {
                auto parent = h.promise().parent;
                if (parent) {
                    parent.promise().child = {};
                    return parent;
                }
                return std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        std::suspend_always await_transform(NextFrame);
        std::suspend_always await_transform(NextFixedStep);
        std::suspend_always await_transform(Seconds s);
        std::suspend_always await_transform(WaitUntil w);

        struct ChildAwaiter;
        ChildAwaiter await_transform(Routine&& child);
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : m_handle(std::exchange(other.m_handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (m_handle) m_handle.destroy();
            m_handle = std::exchange(other.m_handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (m_handle) m_handle.destroy();
    }

    Handle handle() const { return m_handle; }
    Handle Release() { return std::exchange(m_handle, {}); }

private:
    explicit Routine(Handle h) : m_handle(h) {}
    Handle m_handle;
};

struct Routine::promise_type::ChildAwaiter {
    Routine child;
    bool await_ready() noexcept { return !child.m_handle || child.m_handle.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept {
        child.m_handle.promise().parent = parent;
        parent.promise().child = child.m_handle;
        parent.promise().wait = RoutineWait::None;
        return child.m_handle;   // the child runs at once, until its first wait
    }
    void await_resume() {
        if (child.m_handle && child.m_handle.promise().error)
            std::rethrow_exception(child.m_handle.promise().error);
    }
};

inline Routine::promise_type::ChildAwaiter Routine::promise_type::await_transform(Routine&& child) {
    return ChildAwaiter{std::move(child)};
}

// Fire-and-forget work that waits real time; its frame frees itself when it finishes.
class Task {
public:
    struct promise_type {
        Task get_return_object() { return {}; }
        std::suspend_never initial_suspend() noexcept { return {}; }
        std::suspend_never final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();   // logged as an unhandled error

        struct RealTimeAwaiter {
            float seconds;
            bool await_ready() const noexcept { return false; }
            void await_suspend(std::coroutine_handle<promise_type> h) const;
            void await_resume() const noexcept {}
        };
        RealTimeAwaiter await_transform(RealSeconds s) { return {s.seconds}; }
        RealTimeAwaiter await_transform(NextFrame) { return {0.0f}; }
    };
};

// Identifies a started routine so it can be stopped.
struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(RoutineHandle, RoutineHandle) = default;
};

}  // namespace engine
