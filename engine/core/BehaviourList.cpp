#include "engine/core/BehaviourList.h"

#include "engine/core/Component.h"
#include "engine/core/Scene.h"

#include <algorithm>
#include <mutex>
#include <shared_mutex>
#include <tuple>
#include <typeindex>
#include <unordered_map>

namespace engine {
namespace {

struct InheritedTable {
    std::shared_mutex mutex;
    std::unordered_map<std::type_index, std::uint8_t> bits;
};

InheritedTable& Inherited() {
    static InheritedTable table;
    return table;
}

}  // namespace

std::uint8_t InheritedPhasesOf(const std::type_info& type) {
    InheritedTable& table = Inherited();
    std::shared_lock lock(table.mutex);
    auto found = table.bits.find(type);
    return found == table.bits.end() ? 0 : found->second;
}

void LearnInheritedPhase(const std::type_info& type, std::uint8_t bits) {
    InheritedTable& table = Inherited();
    {
        std::shared_lock lock(table.mutex);
        auto found = table.bits.find(type);
        if (found != table.bits.end() && (found->second & bits) == bits) return;
    }
    std::unique_lock lock(table.mutex);
    table.bits[type] |= bits;
}

BehaviourList::~BehaviourList() {
    for (Component* c : m_items)
        if (c) {
            c->m_listSlot[m_phase] = -1;
            c->m_listedBy = nullptr;   // a component outliving its engine has nothing to leave
        }
}

void BehaviourList::Add(Component& c) {
    if (c.m_listSlot[m_phase] >= 0 || (c.m_inherited & PhaseBit(m_phase))) return;
    c.m_listSlot[m_phase] = static_cast<std::int32_t>(m_items.size());
    m_items.push_back(&c);
}

void BehaviourList::Remove(Component& c) {
    std::int32_t& slot = c.m_listSlot[m_phase];
    if (slot < 0) return;
    m_items[static_cast<std::size_t>(slot)] = nullptr;
    slot = -1;
    ++m_holes;
}

// The list is kept as a part in scene order followed by what was added since: the newcomers
// are sorted among themselves and merged in, so a level's thousands of components cost a
// merge, not a sort of everything.
void BehaviourList::Tidy(const Scene& persistent) {
    const std::size_t before = m_items.size();
    if (m_holes) {
        std::size_t kept = 0, sorted = 0;
        for (std::size_t i = 0; i < m_items.size(); ++i) {
            if (!m_items[i]) continue;
            if (i < m_sorted) ++sorted;
            m_items[kept++] = m_items[i];
        }
        m_items.resize(kept);
        m_sorted = sorted;
        m_holes = 0;
    }
    if (m_sorted == m_items.size() && m_items.size() == before) return;
    auto key = [&](const Component* c) {
        const GameObject& go = c->gameObject();
        return std::tuple(go.scene() == &persistent, go.SceneOrder(), c->m_attachOrder);
    };
    auto less = [&](auto* a, auto* b) { return key(a) < key(b); };
    const auto middle = m_items.begin() + static_cast<std::ptrdiff_t>(m_sorted);
    if (!std::is_sorted(middle, m_items.end(), less)) {
        // Keys read once each: comparing through the objects would chase pointers n log n times.
        std::vector<std::pair<decltype(key(nullptr)), Component*>> keyed;
        keyed.reserve(static_cast<std::size_t>(m_items.end() - middle));
        for (auto it = middle; it != m_items.end(); ++it) keyed.emplace_back(key(*it), *it);
        std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        auto out = middle;
        for (const auto& k : keyed) *out++ = k.second;
    }
    if (middle != m_items.begin() && middle != m_items.end() && less(*middle, *(middle - 1)))
        std::inplace_merge(m_items.begin(), middle, m_items.end(), less);
    m_sorted = m_items.size();
    for (std::size_t i = 0; i < m_items.size(); ++i) m_items[i]->m_listSlot[m_phase] = static_cast<std::int32_t>(i);
}

void BehaviourList::Run(void (*call)(Component&), const Scene& active, const Scene& persistent) {
    Tidy(persistent);
    m_running.assign(m_items.begin(), m_items.end());
    const std::uint8_t inherited = PhaseBit(m_phase);
    // Nothing is freed before the frame ends, so every pointer taken here stays valid.
    for (Component* c : m_running) {
        if (!c->m_enabledCalled || !c->m_started || c->m_destroyed) continue;
        const Scene* scene = c->gameObject().scene();
        if (scene != &active && scene != &persistent) continue;
        call(*c);
        if (c->m_inherited & inherited) Remove(*c);
    }
}

}  // namespace engine
