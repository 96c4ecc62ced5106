#pragma once
// A widget's notification (a click, a value changed): handlers are called in the order they
// were added; removing takes out the last equal one (same method on the same receiver).
#include "engine/core/Delegate.h"

#include <algorithm>
#include <vector>

namespace engine {

template <class... Args>
class UIEvent {
public:
    using Handler = Delegate<void(Args...)>;

    void AddListener(Handler handler) { m_handlers.push_back(std::move(handler)); }
    void RemoveListener(const Handler& handler) {
        auto last = std::find(m_handlers.rbegin(), m_handlers.rend(), handler);
        if (last != m_handlers.rend()) m_handlers.erase(std::next(last).base());
    }
    void RemoveAllListeners() { m_handlers.clear(); }
    std::size_t listenerCount() const { return m_handlers.size(); }

    // On the list as it was when the call began: a handler may add or remove others.
    void Invoke(Args... args) const {
        const std::vector<Handler> snapshot = m_handlers;
        for (const Handler& handler : snapshot)
            if (handler.IsReceiverAlive()) handler(args...);
    }

private:
    std::vector<Handler> m_handlers;
};

}  // namespace engine
