/*
 * Stores and finds numbers by cell in a hash table that holds every entry, with an optional dense
 * box as a quicker copy. Insert writes the table first, then the box if there is one. Find reads
 * the box alone while it exists, so the two must agree. Compact rebuilds the box from the table.
 */
#include "game/grid/CellIndex.h"

#include <limits>

namespace {

std::uint64_t Mix(glm::ivec3 c) {
    std::uint64_t h = static_cast<std::uint32_t>(c.x) * 0x9E3779B97F4A7C15ull;
    h ^= static_cast<std::uint32_t>(c.y) * 0xC2B2AE3D27D4EB4Full;
    h ^= static_cast<std::uint32_t>(c.z) * 0x165667B19E3779F9ull;
    h ^= h >> 33;   // the finish of MurmurHash3: every input bit reaches the low bits the mask keeps
    h *= 0xFF51AFD7ED558CCDull;
    return h ^ (h >> 33);
}

}  // namespace

// Needs a table with a free slot, or the probe never ends: Insert grows first, and Find returns
// early on an empty table.
std::size_t CellIndex::SlotOf(glm::ivec3 cell) const {
    const std::size_t mask = m_slots.size() - 1;
    std::size_t i = static_cast<std::size_t>(Mix(cell)) & mask;
    while (m_slots[i].index != kNone && m_slots[i].cell != cell) i = (i + 1) & mask;
    return i;
}

std::int32_t* CellIndex::Dense(glm::ivec3 cell) {
    const glm::ivec3 d = cell - m_low;
    if (d.x < 0 || d.y < 0 || d.z < 0 || d.x >= m_size.x || d.y >= m_size.y || d.z >= m_size.z) return nullptr;
    // With m_size (4, 2, 3), offset (1, 1, 2) gives (1 * 3 + 2) * 4 + 1 = 21 of 24.
    const std::size_t at = (static_cast<std::size_t>(d.y) * static_cast<std::size_t>(m_size.z) + static_cast<std::size_t>(d.z)) *
                               static_cast<std::size_t>(m_size.x) + static_cast<std::size_t>(d.x);
    return &m_dense[at];
}

std::int32_t CellIndex::Find(glm::ivec3 cell) const {
    if (!m_dense.empty()) {
        const std::int32_t* at = Dense(cell);
        return at ? *at : kNone;
    }
    if (m_slots.empty()) return kNone;
    return m_slots[SlotOf(cell)].index;
}

std::int32_t CellIndex::Insert(glm::ivec3 cell, std::int32_t index) {
    // With 16 slots, an insert that finds eight cells kept sees 18 > 16 and doubles the table,
    // even if its cell is already there.
    if ((m_count + 1) * 2 > m_slots.size()) Grow();
    Slot& slot = m_slots[SlotOf(cell)];
    if (slot.index != kNone) return slot.index;
    slot = {cell, index};
    ++m_count;
    if (!m_dense.empty()) {
        if (std::int32_t* at = Dense(cell)) *at = index;
        else m_dense.clear();
    }
    return index;
}

void CellIndex::Clear() {
    m_slots.clear();
    m_count = 0;
    m_dense.clear();
}

void CellIndex::Compact() {
    m_dense.clear();
    if (m_count == 0) return;
    glm::ivec3 low(std::numeric_limits<int>::max()), high(std::numeric_limits<int>::min());
    for (const Slot& s : m_slots)
        if (s.index != kNone) {
            low = glm::min(low, s.cell);
            high = glm::max(high, s.cell);
        }
    // Taken in 64 bits because the span between two int coordinates can exceed an int.
    const glm::i64vec3 size = glm::i64vec3(high) - glm::i64vec3(low) + glm::i64vec3(1);
    const std::int64_t volume = size.x * size.y * size.z;
    // Ten cells may have bounds of up to 80 cells; at 81 the table serves alone.
    if (volume > 8 * static_cast<std::int64_t>(m_count)) return;
    m_low = low;
    m_size = glm::ivec3(size);
    m_dense.assign(static_cast<std::size_t>(volume), kNone);
    for (const Slot& s : m_slots)
        if (s.index != kNone) *Dense(s.cell) = s.index;
}

void CellIndex::Grow() {
    std::vector<Slot> old = std::move(m_slots);
    m_slots.assign(old.empty() ? 16 : old.size() * 2, Slot{});
    // A slot's place depends on the table's length, so each entry is probed for afresh; m_count
    // stays as it was.
    for (const Slot& s : old)
        if (s.index != kNone) m_slots[SlotOf(s.cell)] = s;
}
