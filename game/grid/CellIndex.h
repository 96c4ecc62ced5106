#pragma once
// Cells to small numbers (their places in a list kept beside it), in one flat table: a level's
// grid asks it for every step it checks, and with 10^5 tiles a table of linked nodes spends its
// time on cache misses. Open addressing with linear probing; nothing is ever taken out.
// Compact() adds a dense box of the cells when they fill enough of it: neighbours then lie
// side by side in memory, which the grid's derivations and checks walk through.
#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

class CellIndex {
public:
    static constexpr std::int32_t kNone = -1;

    // The number kept for cell, or kNone.
    std::int32_t Find(glm::ivec3 cell) const;
    // Keeps index for cell unless it has one; returns the one it keeps.
    std::int32_t Insert(glm::ivec3 cell, std::int32_t index);
    void Clear();
    // Builds the dense box (when the cells fill at least an eighth of their bounds); inserts
    // inside the box keep it, one outside drops it.
    void Compact();
    std::size_t size() const { return m_count; }

private:
    struct Slot {
        glm::ivec3 cell{0};
        std::int32_t index = kNone;
    };
    std::size_t SlotOf(glm::ivec3 cell) const;
    void Grow();

    std::int32_t* Dense(glm::ivec3 cell);
    const std::int32_t* Dense(glm::ivec3 cell) const { return const_cast<CellIndex*>(this)->Dense(cell); }

    std::vector<Slot> m_slots;   // a power of two long, at most half full
    std::size_t m_count = 0;
    std::vector<std::int32_t> m_dense;   // x fastest, then z, then y; empty: none
    glm::ivec3 m_low{0}, m_size{0};
};
