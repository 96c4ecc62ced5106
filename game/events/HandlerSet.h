#pragma once
// A set kept in numbered slots, walked in ascending slot order. A new element takes the most
// recently vacated slot, otherwise the slot after the highest ever used; once the set is empty
// numbering starts again from the first slot. Delivery order on the event bus (and the
// ticker's order) depends on exactly this rule, so it is spelled out here rather than left to
// a standard container. An index from element to slot makes adding, finding and removing one
// element cost O(1) whatever the set's size; T needs std::hash and ==.
#include <cstddef>
#include <functional>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Quenvale::Events {

template <class T>
class HandlerSet {
public:
    // False (and nothing changes) when an equal element is already in the set.
    bool Add(const T& value) {
        std::size_t slot = m_vacated.empty() ? m_slots.size() : m_vacated.back();
        if (!m_index.try_emplace(value, slot).second) return false;
        if (m_vacated.empty()) {
            m_slots.emplace_back(value);
        } else {
            m_slots[slot].emplace(value);
            m_vacated.pop_back();
        }
        return true;
    }

    // False when no equal element is in the set.
    bool Remove(const T& value) {
        std::size_t slot = Find(value);
        if (slot == npos) return false;
        Vacate(slot);
        return true;
    }

    // Removes every element the predicate accepts, in slot order; returns how many.
    template <class Pred>
    std::size_t RemoveIf(Pred&& pred) {
        std::size_t removed = 0;
        for (std::size_t i = 0; i < m_slots.size(); ++i)
            if (m_slots[i] && pred(*m_slots[i])) {
                Vacate(i);   // emptying the set clears the slots, which ends the loop
                ++removed;
            }
        return removed;
    }

    bool Contains(const T& value) const { return m_index.contains(value); }
    std::size_t Count() const { return m_index.size(); }

    // Slot access for a walk that tolerates changes to the set while it runs: re-read
    // SlotCount() every step and copy what you call.
    std::size_t SlotCount() const { return m_slots.size(); }
    const T* Slot(std::size_t index) const {
        return index < m_slots.size() && m_slots[index] ? &*m_slots[index] : nullptr;
    }

    template <class F>
    void ForEach(F&& f) const {
        for (std::size_t i = 0; i < m_slots.size(); ++i)
            if (m_slots[i]) f(*m_slots[i]);
    }

private:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    std::size_t Find(const T& value) const {
        auto it = m_index.find(value);
        return it == m_index.end() ? npos : it->second;
    }

    void Vacate(std::size_t slot) {
        m_index.erase(*m_slots[slot]);
        m_slots[slot].reset();
        if (m_index.empty()) {
            m_slots.clear();
            m_vacated.clear();
        } else {
            m_vacated.push_back(slot);
        }
    }

    std::vector<std::optional<T>> m_slots;
    std::vector<std::size_t> m_vacated;   // most recently vacated last
    std::unordered_map<T, std::size_t> m_index;   // element -> its slot
};

}  // namespace Quenvale::Events
