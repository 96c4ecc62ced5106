/*
 * Lists items by the grid cells their bounds cover, in an open-addressed hash table that leads
 * from packed cell coordinates to chains of links. An item must be erased with the same range it
 * was inserted with, or links stay behind. Ranges for lookup reach one cell further down on exact
 * borders than ranges for listing. Slots stay claimed once used, while links are recycled through
 * a free list.
 */
#include "engine/physics/CellGrid.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Cell coordinates are kept within 21 bits per axis; anything beyond shares the border cells,
// which costs only speed (listing and lookup clamp alike).
constexpr int kBits = 21;
constexpr int kLimit = (1 << (kBits - 1)) - 1;
constexpr std::uint64_t kMask = (1ull << kBits) - 1;

// Clamped, and a coordinate that is not a number goes to the lowest border (clamp alone would
// pass it on, and converting it to an integer is undefined).
glm::vec3 ToCellSpace(glm::vec3 p, float inverseSize) {
    // The half shift centres cell 0 on the origin: with cell size 2, 0.9 gives 0.95, so cell 0,
    // and 1.0 gives 1.0, so cell 1.
    glm::vec3 u = p * inverseSize + 0.5f;
    for (int i = 0; i < 3; ++i) u[i] = u[i] >= -kLimit ? std::min(u[i], static_cast<float>(kLimit)) : -kLimit;
    return u;
}

glm::ivec3 Floor(glm::vec3 u) { return glm::ivec3(glm::floor(u)); }
glm::ivec3 Ceil(glm::vec3 u) { return glm::ivec3(glm::ceil(u)); }

}  // namespace

std::int64_t CellRange::Count() const {
    glm::i64vec3 n = glm::i64vec3(max) - glm::i64vec3(min) + std::int64_t{1};
    return n.x <= 0 || n.y <= 0 || n.z <= 0 ? 0 : n.x * n.y * n.z;
}

CellGrid::CellGrid(float cellSize) : m_cellSize(cellSize), m_inverseSize(1.0f / cellSize), m_slots(1024) {}

glm::ivec3 CellGrid::CellOf(glm::vec3 p) const { return Floor(ToCellSpace(p, m_inverseSize)); }

CellRange CellGrid::ItemCells(const Bounds& b) const {
    glm::ivec3 lo = Floor(ToCellSpace(b.min, m_inverseSize));
    // An upper bound exactly on a border does not take the next cell: from 1 to 2 in cell space
    // covers cell 1 alone. The max keeps one cell for a flat box on a border.
    glm::ivec3 hi = glm::max(lo, Ceil(ToCellSpace(b.max, m_inverseSize)) - 1);
    return {lo, hi};
}

// Unlike ItemCells, a lower bound exactly on a border also takes the cell below: 2 in cell space
// gives 1, so an item ending there is found.
CellRange CellGrid::QueryCells(const Bounds& b) const {
    // No cell lies beyond the limit, so the range stops there (and its count fits 64 bits).
    return {glm::max(Ceil(ToCellSpace(b.min, m_inverseSize)) - 1, glm::ivec3(-kLimit)),
            Floor(ToCellSpace(b.max, m_inverseSize))};
}

std::uint64_t CellGrid::Pack(glm::ivec3 c) {
    // Adding kLimit makes the range 0 to 2 * kLimit, which fits in 21 bits.
    auto field = [](int v) { return static_cast<std::uint64_t>(std::clamp(v, -kLimit, kLimit) + kLimit) & kMask; };
    return field(c.x) << (2 * kBits) | field(c.y) << kBits | field(c.z);
}

glm::ivec3 CellGrid::Unpack(std::uint64_t key) {
    auto field = [](std::uint64_t bits) { return static_cast<int>(bits & kMask) - kLimit; };
    return {field(key >> (2 * kBits)), field(key >> kBits), field(key)};
}

// Returns the key's slot, or the empty one where it belongs. The probe ends because Insert keeps
// at least half the slots empty; the mask needs a power of two, here 1024 doubled.
std::size_t CellGrid::Find(std::uint64_t key) const {
    std::size_t mask = m_slots.size() - 1;
    std::size_t i = static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & mask;
    while (m_slots[i].key != key && m_slots[i].key != kEmptyKey) i = (i + 1) & mask;
    return i;
}

std::uint32_t CellGrid::Head(glm::ivec3 cell) const { return m_slots[Find(Pack(cell))].head; }

void CellGrid::Grow() {
    std::vector<Slot> old(m_slots.size() * 2);
    old.swap(m_slots);
    for (const Slot& s : old)
        if (s.key != kEmptyKey) m_slots[Find(s.key)] = s;
}

void CellGrid::Insert(const CellRange& range, std::uint32_t item) {
    for (int x = range.min.x; x <= range.max.x; ++x)
        for (int y = range.min.y; y <= range.max.y; ++y)
            for (int z = range.min.z; z <= range.max.z; ++z) {
                // Grown before the slot reference is taken, as growing would leave it dangling.
                // With 1024 slots this happens once 512 are used.
                if ((m_used + 1) * 2 > m_slots.size()) Grow();
                std::uint64_t key = Pack({x, y, z});
                Slot& slot = m_slots[Find(key)];
                if (slot.key == kEmptyKey) {
                    slot.key = key;
                    ++m_used;
                }
                std::uint32_t link;
                if (m_freeLink != kNone) {
                    link = m_freeLink;
                    m_freeLink = m_links[link].next;
                } else {
                    link = static_cast<std::uint32_t>(m_links.size());
                    m_links.emplace_back();
                }
                m_links[link] = {item, slot.head};
                slot.head = link;
            }
}

void CellGrid::Erase(const CellRange& range, std::uint32_t item) {
    for (int x = range.min.x; x <= range.max.x; ++x)
        for (int y = range.min.y; y <= range.max.y; ++y)
            for (int z = range.min.z; z <= range.max.z; ++z) {
                Slot& slot = m_slots[Find(Pack({x, y, z}))];
                // l points at the index leading to the current link, in the slot or in the link
                // before, so one assignment unlinks either. The slot keeps its key, so probes that
                // pass through it still reach later slots.
                for (std::uint32_t* l = &slot.head; *l != kNone; l = &m_links[*l].next) {
                    if (m_links[*l].item != item) continue;
                    std::uint32_t gone = *l;
                    *l = m_links[gone].next;
                    m_links[gone].next = m_freeLink;
                    m_freeLink = gone;
                    break;
                }
            }
}

std::size_t CellGrid::MemoryBytes() const { return m_slots.capacity() * sizeof(Slot) + m_links.capacity() * sizeof(Link); }

}  // namespace engine
