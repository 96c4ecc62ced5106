#include "game/events/Ticker.h"

#include "engine/core/Engine.h"
#include "engine/core/MainThread.h"
#include "engine/time/Time.h"
#include "game/events/PlayerLoopUtils.h"

#include <cmath>
#include <exception>
#include <mutex>

namespace Quenvale::Events {
namespace {

// The ticker in one engine.
struct TickerState : engine::Service {
    explicit TickerState(engine::Engine&) {}
    void Update();

    HandlerSet<Ticker::Function> functions;
    float previousTime = 0;   // real time at the previous tick
};

TickerState& State() { return engine::Engine::Current().GetService<TickerState>(); }

}  // namespace

bool operator==(const Ticker::Function& a, const Ticker::Function& b) {
    bool sameRate = a.TickRate == b.TickRate || (std::isnan(a.TickRate) && std::isnan(b.TickRate));
    return sameRate && a.Callback == b.Callback;
}

std::size_t Ticker::Function::Hash() const {
    // Every NaN hashes alike, and so do +0 and -0, as they compare equal.
    float rate = std::isnan(TickRate) ? NAN : (TickRate == 0.0f ? 0.0f : TickRate);
    std::size_t h1 = std::hash<float>{}(rate);
    std::size_t h2 = Callback.Hash();
    return h1 ^ (h2 + 0x9e3779b97f4a7c15ull + (h1 << 6) + (h1 >> 2));
}

void Ticker::AddFunction(float tickRate, engine::Delegate<void()> action) {
    State().functions.Add(Function{tickRate, std::move(action)});
}

void Ticker::RemoveFunction(const engine::Delegate<void()>& action) {
    State().functions.RemoveIf([&](const Function& f) { return f.Callback == action; });
}

void Ticker::Init() {
    auto& engine = engine::Engine::Current();
    engine::PlayerLoopSystem loop = engine.GetPlayerLoop();
    engine::PlayerLoopSystem tick;
    tick.type = engine::TypeId::Of<Ticker>();
    tick.updateDelegate = engine::Delegate<void()>::Bind<&TickerState::Update>(&engine.GetService<TickerState>());
    PlayerLoopUtils::InsertSystem<engine::PlayerLoop::Update>(loop, tick, 0);
    engine.SetPlayerLoop(std::move(loop));
}

void TickerState::Update() {
    float now = engine::Time::realtimeSinceStartup();
    float delta = now - previousTime;
    previousTime = now;
    // Walked live: a callback may add or remove entries. Copy each callback before calling
    // it, since removing its own entry frees the slot it sits in.
    for (std::size_t i = 0; i < functions.SlotCount(); ++i) {
        const Ticker::Function* entry = functions.Slot(i);
        if (!entry || !(entry->TickRate >= delta)) continue;
        engine::Delegate<void()> callback = entry->Callback;
        try {
            callback();
        } catch (...) {
            // The rest of this tick is skipped; the engine logs the failure at its next
            // main-thread drain, later in this same update phase.
            engine::MainThreadQueue::Post([failure = std::current_exception()] { std::rethrow_exception(failure); });
            return;
        }
    }
}

void InstallTicker() {
    static std::once_flag installed;
    std::call_once(installed, [] { engine::Engine::AfterFirstSceneLoad(&Ticker::Init); });
}

}  // namespace Quenvale::Events
