#pragma once
// The handler set of one event type, in the bus of the engine current on the calling thread.
// Only the dispatcher changes it, and only while it holds the bus's lock token, so a delivery
// can walk the live set without copying it.
#include "engine/core/Delegate.h"
#include "game/events/EventBus.h"
#include "game/events/HandlerSet.h"
#include "game/events/IEvent.h"

namespace Quenvale::Events {

class EventDispatcher;

template <EventRecord T>
class DelegateContainer {
public:
    using Handler = engine::Delegate<void(T)>;

    // The live set (not a copy), made empty on the type's first use in the engine and kept
    // while the engine lives.
    static const HandlerSet<Handler>& GetDelegates() { return DelegateSet(); }

private:
    friend class EventDispatcher;

    static bool Add(const Handler& action) { return DelegateSet().Add(action); }
    static bool Remove(const Handler& action) { return DelegateSet().Remove(action); }
    static HandlerSet<Handler>& DelegateSet() { return EventBus::Current().HandlersOf<T>(); }
};

}  // namespace Quenvale::Events
