#pragma once
// The broadphase: a hash of uniform cubic cells, each listing the colliders whose bounds reach
// into it. Cell k on an axis spans [(k - 0.5) * size, (k + 0.5) * size), so with a cell size of
// one tile a tile centred on a whole-numbered position lies in exactly one cell.
#include "engine/physics/Shapes.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace engine {

struct CellRange {
    glm::ivec3 min{0};
    glm::ivec3 max{-1};
    std::int64_t Count() const;
    bool Contains(glm::ivec3 cell) const { return glm::all(glm::greaterThanEqual(cell, min)) && glm::all(glm::lessThanEqual(cell, max)); }
};

class CellGrid {
public:
    explicit CellGrid(float cellSize);

    float cellSize() const { return m_cellSize; }
    glm::ivec3 CellOf(glm::vec3 p) const;
    // Cells whose inside meets the inside of the bounds (at least one per axis): where an
    // item with these bounds is listed.
    CellRange ItemCells(const Bounds& b) const;
    // Cells whose closed extent meets the closed bounds: what a query over them must visit.
    CellRange QueryCells(const Bounds& b) const;

    void Insert(const CellRange& range, std::uint32_t item);
    void Erase(const CellRange& range, std::uint32_t item);

    // Calls fn(item) for every listing in the cell (an item can appear in several cells).
    template <class F>
    void ForEachInCell(glm::ivec3 cell, F&& fn) const {
        for (std::uint32_t l = Head(cell); l != kNone; l = m_links[l].next) fn(m_links[l].item);
    }
    template <class F>
    void ForEachInRange(const CellRange& range, F&& fn) const {
        // A range larger than the occupied table is cheaper walked through the table.
        if (range.Count() > static_cast<std::int64_t>(m_used)) {
            for (const Slot& s : m_slots)
                if (s.key != kEmptyKey && range.Contains(Unpack(s.key)))
                    for (std::uint32_t l = s.head; l != kNone; l = m_links[l].next) fn(m_links[l].item);
            return;
        }
        for (int x = range.min.x; x <= range.max.x; ++x)
            for (int y = range.min.y; y <= range.max.y; ++y)
                for (int z = range.min.z; z <= range.max.z; ++z) ForEachInCell({x, y, z}, fn);
    }

    std::size_t cellCount() const { return m_used; }
    std::size_t MemoryBytes() const;

private:
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
    static constexpr std::uint64_t kEmptyKey = ~0ull;
    struct Slot {
        std::uint64_t key = kEmptyKey;
        std::uint32_t head = kNone;
    };
    struct Link {
        std::uint32_t item;
        std::uint32_t next;
    };

    static std::uint64_t Pack(glm::ivec3 cell);
    static glm::ivec3 Unpack(std::uint64_t key);
    std::size_t Find(std::uint64_t key) const;   // slot holding the key, or the empty slot ending its probe
    std::uint32_t Head(glm::ivec3 cell) const;
    void Grow();

    float m_cellSize;
    float m_inverseSize;
    // Open addressing with linear probing. A cell whose list empties keeps its slot (moving
    // colliders revisit the same few cells), so nothing is ever deleted from the table.
    std::vector<Slot> m_slots;
    std::size_t m_used = 0;
    std::vector<Link> m_links;
    std::uint32_t m_freeLink = kNone;
};

}  // namespace engine
