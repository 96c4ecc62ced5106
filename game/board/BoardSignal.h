#pragma once
// A list of observers of one of the board's own happenings (not bus events: these never reach
// the trace). Observers are bound methods, added in OnEnable and removed in OnDisable; one
// whose receiver is gone is skipped. Observers added or removed while the signal is raised
// take effect from the next raise.
#include "engine/core/Delegate.h"

#include <algorithm>
#include <vector>

template <class... Args>
class BoardSignal {
public:
    using Observer = engine::Delegate<void(Args...)>;

    // False and no change when the observer is already there.
    bool Add(Observer observer) {
        if (std::find(m_observers.begin(), m_observers.end(), observer) != m_observers.end()) return false;
        m_observers.push_back(observer);
        return true;
    }
    // False when it was not there.
    bool Remove(Observer observer) {
        auto it = std::find(m_observers.begin(), m_observers.end(), observer);
        if (it == m_observers.end()) return false;
        m_observers.erase(it);
        return true;
    }
    void Raise(Args... args) const {
        const std::vector<Observer> observers = m_observers;
        for (const Observer& o : observers)
            if (o.IsReceiverAlive()) o(args...);
    }
    std::size_t Count() const { return m_observers.size(); }

private:
    std::vector<Observer> m_observers;
};
