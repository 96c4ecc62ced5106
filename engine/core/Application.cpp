#include "engine/core/Application.h"

#include <algorithm>

namespace engine {

void Application::RemoveQuitting(const Handler& handler) {
    auto last = std::find(m_quitting.rbegin(), m_quitting.rend(), handler);
    if (last != m_quitting.rend()) m_quitting.erase(std::next(last).base());
}

void Application::NotifyQuitting() {
    if (m_notified) return;
    m_notified = true;
    // A handler may unsubscribe others (a settings screen saving and closing).
    const std::vector<Handler> snapshot = m_quitting;
    for (const Handler& handler : snapshot)
        if (handler.IsReceiverAlive()) handler();
}

}  // namespace engine
