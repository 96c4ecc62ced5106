#pragma once
// A multicast callback: subscribing appends (the same subscriber twice is called twice),
// unsubscribing removes the last equal subscriber (same method on the same receiver), and
// notifying calls the subscribers in subscription order; a failure stops the rest and
// reaches the caller.
#include "engine/core/Delegate.h"

#include <algorithm>
#include <cstddef>
#include <vector>

template <class T>
class VariableBase;

template <class T>
class ValueChanged {
public:
    using Handler = engine::Delegate<void(T)>;

    void Subscribe(Handler handler) { m_handlers.push_back(std::move(handler)); }
    void Unsubscribe(const Handler& handler) {
        auto last = std::find(m_handlers.rbegin(), m_handlers.rend(), handler);
        if (last != m_handlers.rend()) m_handlers.erase(std::next(last).base());
    }
    std::size_t Count() const { return m_handlers.size(); }

private:
    friend class VariableBase<T>;

    // The list as it was when the notification began: a subscriber may subscribe or
    // unsubscribe while it is being called.
    void Invoke(T value) const {
        std::vector<Handler> snapshot = m_handlers;
        for (const auto& handler : snapshot) handler(value);
    }

    std::vector<Handler> m_handlers;
};
