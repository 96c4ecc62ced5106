#include "game/events/Ticker.h"

#include "engine/core/Engine.h"
#include "engine/core/MainThread.h"
#include "engine/time/Time.h"
#include "game/events/PlayerLoopUtils.h"

#include <cmath>
#include <exception>

namespace Quenvale::Events {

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

HandlerSet<Ticker::Function>& Ticker::s_functions() {
    static HandlerSet<Function> functions;
    return functions;
}

void Ticker::AddFunction(float tickRate, engine::Delegate<void()> action) {
    s_functions().Add(Function{tickRate, std::move(action)});
}

void Ticker::RemoveFunction(const engine::Delegate<void()>& action) {
    s_functions().RemoveIf([&](const Function& f) { return f.Callback == action; });
}

void Ticker::Init() {
    auto& engine = engine::Engine::Current();
    engine::PlayerLoopSystem loop = engine.GetPlayerLoop();
    s_tickSystem = {};
    s_tickSystem.type = engine::TypeId::Of<Ticker>();
    s_tickSystem.updateDelegate = engine::Delegate<void()>::Free<&Ticker::Update>();
    PlayerLoopUtils::InsertSystem<engine::PlayerLoop::Update>(loop, s_tickSystem, 0);
    engine.SetPlayerLoop(std::move(loop));
    // Real time restarts with each engine.
    s_previousTime = 0;
}

void Ticker::Update() {
    float now = engine::Time::realtimeSinceStartup();
    float delta = now - s_previousTime;
    s_previousTime = now;
    auto& functions = s_functions();
    // Walked live: a callback may add or remove entries. Copy each callback before calling
    // it, since removing its own entry frees the slot it sits in.
    for (std::size_t i = 0; i < functions.SlotCount(); ++i) {
        const Function* entry = functions.Slot(i);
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
    static bool installed = false;
    if (installed) return;
    installed = true;
    engine::Engine::AfterFirstSceneLoad(&Ticker::Init);
}

}  // namespace Quenvale::Events
