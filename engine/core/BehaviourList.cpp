#include "engine/core/BehaviourList.h"

#include "engine/core/Component.h"
#include "engine/core/Scene.h"

#include <algorithm>
#include <tuple>

namespace engine {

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
    m_unsorted = true;
}

void BehaviourList::Remove(Component& c) {
    std::int32_t& slot = c.m_listSlot[m_phase];
    if (slot < 0) return;
    m_items[static_cast<std::size_t>(slot)] = nullptr;
    slot = -1;
    ++m_holes;
}

void BehaviourList::Tidy(const Scene& persistent) {
    if (m_holes) {
        std::erase(m_items, nullptr);
        m_holes = 0;
        m_unsorted = true;   // the places changed
    }
    if (!m_unsorted) return;
    m_unsorted = false;
    auto key = [&](const Component* c) {
        const GameObject& go = c->gameObject();
        return std::tuple(go.scene() == &persistent, go.SceneOrder(), c->m_attachOrder);
    };
    if (!std::is_sorted(m_items.begin(), m_items.end(), [&](auto* a, auto* b) { return key(a) < key(b); }))
        std::sort(m_items.begin(), m_items.end(), [&](auto* a, auto* b) { return key(a) < key(b); });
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
