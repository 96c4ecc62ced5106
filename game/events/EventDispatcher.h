#pragma once
// The game's publish/subscribe bus. One lock token serialises every subscribe, unsubscribe
// and dispatch of every event type:
//  - with the token free, an operation takes effect before its call returns;
//  - otherwise (a delivery is running, or anything is queued) the call returns at once and
//    the operation joins one first-in-first-out queue shared by all types;
//  - releasing the token hands it straight to the head of the queue and posts that
//    operation's resumption to the main-thread queue, so it never runs on the releasing
//    call's stack and a chain of queued operations advances one per frame.
// So a dispatch made by a handler is delivered only after the running delivery has reached
// every receiver; the turn protocol relies on that order.
//
// A handler that throws ends its delivery (later receivers miss that event), the token is
// released, and the failure is re-raised at the next drain of the main-thread queue, where
// the engine logs it as an unhandled exception.
//
// Every engine has a bus of its own (EventBus); these static calls use the one of the engine
// current on the calling thread, which must be that engine's main thread.
#include "engine/core/Delegate.h"
#include "engine/core/Log.h"
#include "game/events/DelegateContainer.h"
#include "game/events/EventBus.h"
#include "game/events/IEvent.h"

#include <fmt/format.h>

#include <cstddef>
#include <exception>
#include <functional>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

namespace Quenvale::Events {

class EventDispatcher {
public:
    template <EventRecord TEvent>
    using Action = engine::Delegate<void(TEvent)>;

    EventDispatcher() = delete;

    // Adding a handler equal to one already subscribed (same method, same receiver) changes
    // nothing.
    template <EventRecord TEvent>
    static void AddListener(Action<TEvent> action) {
        EventBus& bus = EventBus::Current();
        Run(bus, [&bus, action = std::move(action)] { bus.HandlersOf<TEvent>().Add(action); });
    }

    // Removes the handler equal to action, if any; a freshly bound one will do.
    template <EventRecord TEvent>
    static void RemoveListener(Action<TEvent> action) {
        EventBus& bus = EventBus::Current();
        Run(bus, [&bus, action = std::move(action)] { bus.HandlersOf<TEvent>().Remove(action); });
    }

    // Delivers a copy of value, as it is now, to every handler in the set when the delivery
    // runs, in set order.
    template <EventRecord TEvent>
    static void Dispatch(TEvent value) {
        EventBus& bus = EventBus::Current();
        Run(bus, [&bus, value = std::move(value)] { Deliver(bus, value); });
    }

    // The delivery trace: one informational log message per completed delivery.
    static bool EnableDebug() { return EventBus::Current().enableDebug; }
    static void SetEnableDebug(bool enabled) { EventBus::Current().enableDebug = enabled; }

    // Tools (the headless runner's trace) see every delivery as it starts; none by default.
    using DeliveryObserver = EventBus::DeliveryObserver;
    static void SetDeliveryObserver(DeliveryObserver observer) { EventBus::Current().observer = std::move(observer); }

    // --- test-facing views
    template <EventRecord TEvent>
    static std::size_t HandlerCount() { return DelegateContainer<TEvent>::GetDelegates().Count(); }
    static std::size_t TotalHandlerCount() { return EventBus::Current().TotalHandlerCount(); }
    // "PlayerMovedEvent: Tile::OnPlayerMoved on Ending tile (Tile)", one per subscribed handler.
    static std::vector<std::string> DescribeHandlers() { return EventBus::Current().DescribeHandlers(); }
    // The token is free and nothing waits for it.
    static bool IsIdle() { return EventBus::Current().IsIdle(); }

private:
    // The token is always released, also when the operation failed.
    template <class Op>
    static void Run(EventBus& bus, Op&& operation) {
        if (bus.TryTakeToken())
            bus.RunHoldingToken(operation);
        else
            bus.Enqueue(std::function<void()>(std::forward<Op>(operation)));
    }

    template <EventRecord TEvent>
    static void Deliver(EventBus& bus, const TEvent& value) {
        if (bus.observer) bus.observer(value, typeid(TEvent));
        std::string trace;
        if (bus.enableDebug)
            trace = fmt::format("Dispatching event: {}\nSender: {}\nReceivers: \n", engine::ShortTypeName(typeid(TEvent)),
                                engine::DescribeObject(value.Sender().get()));
        bus.HandlersOf<TEvent>().ForEach([&](const Action<TEvent>& handler) {
            // A component freed at the end of a frame may still be in the set while its
            // RemoveListener waits in the queue; never call through its dangling receiver.
            if (!handler.IsReceiverAlive()) return;
            handler(value);
            if (bus.enableDebug) trace += fmt::format("    Action: {} on {}\n", handler.MethodName(), handler.ReceiverText());
        });
        if (bus.enableDebug) engine::Log::Info(trace);
    }
};

}  // namespace Quenvale::Events
