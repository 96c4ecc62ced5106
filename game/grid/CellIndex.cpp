#include "game/grid/CellIndex.h"

namespace {

std::uint64_t Mix(glm::ivec3 c) {
    std::uint64_t h = static_cast<std::uint32_t>(c.x) * 0x9E3779B97F4A7C15ull;
    h ^= static_cast<std::uint32_t>(c.y) * 0xC2B2AE3D27D4EB4Full;
    h ^= static_cast<std::uint32_t>(c.z) * 0x165667B19E3779F9ull;
    return h ^ (h >> 31);
}

}  // namespace

std::size_t CellIndex::SlotOf(glm::ivec3 cell) const {
    const std::size_t mask = m_slots.size() - 1;
    std::size_t i = static_cast<std::size_t>(Mix(cell)) & mask;
    while (m_slots[i].index != kNone && m_slots[i].cell != cell) i = (i + 1) & mask;
    return i;
}

std::int32_t CellIndex::Find(glm::ivec3 cell) const {
    if (m_slots.empty()) return kNone;
    return m_slots[SlotOf(cell)].index;
}

std::int32_t CellIndex::Insert(glm::ivec3 cell, std::int32_t index) {
    if ((m_count + 1) * 2 > m_slots.size()) Grow();
    Slot& slot = m_slots[SlotOf(cell)];
    if (slot.index != kNone) return slot.index;
    slot = {cell, index};
    ++m_count;
    return index;
}

void CellIndex::Clear() {
    m_slots.clear();
    m_count = 0;
}

void CellIndex::Grow() {
    std::vector<Slot> old = std::move(m_slots);
    m_slots.assign(old.empty() ? 16 : old.size() * 2, Slot{});
    for (const Slot& s : old)
        if (s.index != kNone) m_slots[SlotOf(s.cell)] = s;
}
