#pragma once
// The handler set of one event type. Only the dispatcher changes it, and only while it holds
// the bus's lock token, so a delivery can walk the live set without copying it.
#include "engine/core/Delegate.h"
#include "game/events/HandlerSet.h"
#include "game/events/IEvent.h"

#include <cstddef>
#include <string>
#include <typeinfo>
#include <vector>

namespace Quenvale::Events {

namespace detail {

// Every handler set made so far, so a test can find handlers left behind on any type.
struct HandlerSetEntry {
    const std::type_info* type;
    std::size_t (*count)();
    std::vector<std::string> (*describe)();   // "Method on receiver", one per handler
};
void RegisterHandlerSet(HandlerSetEntry entry);
const std::vector<HandlerSetEntry>& HandlerSets();

}  // namespace detail

class EventDispatcher;

template <EventRecord T>
class DelegateContainer {
public:
    using Handler = engine::Delegate<void(T)>;

    // The live set (not a copy), made empty on the type's first use and kept until exit.
    static const HandlerSet<Handler>& GetDelegates() { return DelegateSet(); }

private:
    friend class EventDispatcher;

    static bool Add(const Handler& action) { return DelegateSet().Add(action); }
    static bool Remove(const Handler& action) { return DelegateSet().Remove(action); }

    static HandlerSet<Handler>& DelegateSet() {
        struct Storage {
            HandlerSet<Handler> set;
            Storage() { detail::RegisterHandlerSet({&typeid(T), &Count, &Describe}); }
        };
        static Storage storage;
        return storage.set;
    }

    static std::size_t Count() { return DelegateSet().Count(); }
    static std::vector<std::string> Describe() {
        std::vector<std::string> out;
        DelegateSet().ForEach([&](const Handler& h) {
            out.push_back(std::string(h.MethodName()) + " on " +
                          (h.IsReceiverAlive() ? h.ReceiverText() : std::string("a destroyed object")));
        });
        return out;
    }
};

}  // namespace Quenvale::Events
