#pragma once
// The event bus's state in one engine: the lock token with the operations waiting for it, a
// handler set per event type, and the delivery trace's switch and observer. An engine service,
// so each engine has a bus of its own and nothing is left over from one engine to the next;
// EventDispatcher and DelegateContainer reach the bus of the engine current on the calling
// thread. Main thread (the engine's) only.
#include "engine/core/Delegate.h"
#include "engine/core/Engine.h"
#include "game/events/HandlerSet.h"
#include "game/events/IEvent.h"

#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace Quenvale::Events {

class EventBus : public engine::Service {
public:
    template <EventRecord T>
    using Handlers = HandlerSet<engine::Delegate<void(T)>>;
    using DeliveryObserver = std::function<void(const IEvent& event, const std::type_info& type)>;

    explicit EventBus(engine::Engine& engine) : m_engine(engine) {}
    // The current engine's bus; throws std::logic_error when no engine is current.
    static EventBus& Current() { return engine::Engine::Current().GetService<EventBus>(); }

    // The live set of an event type, made empty on the type's first use in this engine.
    template <EventRecord T>
    Handlers<T>& HandlersOf() {
        const std::size_t slot = TypeSlot<T>();
        if (slot >= m_sets.size()) m_sets.resize(slot + 1);
        if (!m_sets[slot]) m_sets[slot] = std::make_unique<TypedSet<T>>();
        return static_cast<TypedSet<T>&>(*m_sets[slot]).handlers;
    }

    // --- the lock token: a semaphore of count 1 whose waiters form one FIFO queue
    bool TryTakeToken();
    // Hands the token straight to the head of the queue, whose run is posted to the engine's
    // main-thread queue; frees it when nothing waits.
    void ReleaseToken();
    void Enqueue(std::function<void()> operation);
    // Re-raised at the next main-thread drain, where the engine logs it.
    void ReportFailure(std::exception_ptr failure);
    // The token is free and nothing waits for it.
    bool IsIdle() const { return m_free && m_waiting.empty(); }

    bool enableDebug = false;
    DeliveryObserver observer;

    std::size_t TotalHandlerCount() const;
    // "PlayerMovedEvent: Tile::OnPlayerMoved on Ending tile (Tile)", one per subscribed handler.
    std::vector<std::string> DescribeHandlers() const;

    template <class Op>
    void RunHoldingToken(Op& operation) {
        try {
            operation();
        } catch (...) {
            ReportFailure(std::current_exception());
        }
        ReleaseToken();
    }

private:
    struct AnySet {
        virtual ~AnySet() = default;
        virtual const std::type_info& Type() const = 0;
        virtual std::size_t Count() const = 0;
        virtual std::vector<std::string> Describe() const = 0;
    };
    template <EventRecord T>
    struct TypedSet final : AnySet {
        Handlers<T> handlers;
        const std::type_info& Type() const override { return typeid(T); }
        std::size_t Count() const override { return handlers.Count(); }
        std::vector<std::string> Describe() const override {
            std::vector<std::string> out;
            handlers.ForEach([&](const engine::Delegate<void(T)>& h) {
                out.push_back(std::string(h.MethodName()) + " on " +
                              (h.IsReceiverAlive() ? h.ReceiverText() : std::string("a destroyed object")));
            });
            return out;
        }
    };

    // A small number per event type, the same in every engine.
    static std::size_t NextTypeSlot();
    template <EventRecord T>
    static std::size_t TypeSlot() {
        static const std::size_t slot = NextTypeSlot();
        return slot;
    }

    engine::Engine& m_engine;
    bool m_free = true;
    std::deque<std::function<void()>> m_waiting;
    std::vector<std::unique_ptr<AnySet>> m_sets;   // by TypeSlot; in order of the types' first use
};

}  // namespace Quenvale::Events
