#pragma once
// Periodic callbacks run from a system of our own, inserted as the first child of the
// engine's per-frame update phase once the first scene has loaded. Each frame, every entry
// whose TickRate is at least the real time since the previous tick runs once; an entry
// whose rate is below the frame interval is skipped for that frame, nothing accumulates.
// The first tick's interval is the whole time since start-up. Each engine has its own entries
// (the static calls reach the engine current on the calling thread).
#include "engine/core/Delegate.h"
#include "engine/core/PlayerLoop.h"
#include "game/events/HandlerSet.h"

#include <cstddef>
#include <functional>

namespace Quenvale::Events {

class Ticker {
public:
    struct Function {
        float TickRate = 0;               // seconds: the longest frame interval it still runs on
        engine::Delegate<void()> Callback;

        // Equal rates (NaN equals NaN) and equal callbacks (same method, same receiver).
        friend bool operator==(const Function& a, const Function& b);
        std::size_t Hash() const;
    };

    Ticker() = delete;

    // An equal entry already registered changes nothing; the same callback at another rate
    // becomes a second entry.
    static void AddFunction(float tickRate, engine::Delegate<void()> action);
    // Removes every entry with this callback, whatever its rate.
    static void RemoveFunction(const engine::Delegate<void()>& action);

private:
    friend void InstallTicker();

    static void Init();
};

// Registers Ticker's set-up to run after each engine's first scene load. Idempotent and safe
// from any thread; called from QuenvaleGameInit (a static registration would be dropped by the
// static link).
void InstallTicker();

}  // namespace Quenvale::Events

template <>
struct std::hash<Quenvale::Events::Ticker::Function> {
    std::size_t operator()(const Quenvale::Events::Ticker::Function& f) const { return f.Hash(); }
};
