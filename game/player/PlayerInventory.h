#pragma once
// Counts the hero's arrows; each change is told on the board (Counter::Arrows), where the
// in-level display and the hero's bow reach search hear it.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/board/Position.h"

#include <cstdint>

class PlayerInventory : public engine::Component, public IPositionPart {
public:
    // One more arrow: the counter shows, and what is in bow reach may change.
    void CollectArrow();
    // No lower bound; the counter stays visible at 0.
    void RemoveArrow();
    std::int32_t GetNumberOfArrows() const { return m_numArrowsCollected; }

    // The count.
    void CapturePart(PositionWriter& out) const override;
    bool RestorePart(PositionReader& in) override;

    template <class F>
    void Fields(F&) {}

private:
    std::int32_t m_numArrowsCollected = 0;
};
