#pragma once
// Every record sent over the event bus implements IEvent. Records are small immutable values,
// copied into each delivery, never shared.
#include "engine/core/Object.h"

#include <concepts>
#include <type_traits>

namespace Quenvale::Events {

class IEvent {
public:
    virtual ~IEvent() = default;
    // The object that raised the event; empty when the sender passed none. Receivers tell
    // participants apart by it.
    virtual engine::Ref<engine::Object> Sender() const = 0;
};

// A value type that implements IEvent: what the dispatcher and the handler sets accept.
template <class T>
concept EventRecord = std::derived_from<T, IEvent> && std::copy_constructible<T> && !std::is_abstract_v<T>;

}  // namespace Quenvale::Events
