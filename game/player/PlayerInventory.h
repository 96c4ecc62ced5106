#pragma once
// Counts the hero's arrows and shows the count on the display.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/board/Position.h"

#include <cstdint>

class HeadsUpDisplay;
class PlayerController;

class PlayerInventory : public engine::Component, public IPositionPart {
public:
    // One more arrow: the counter shows, and what is in bow reach may change.
    void CollectArrow();
    // No lower bound; the counter stays visible at 0.
    void RemoveArrow();
    std::int32_t GetNumberOfArrows() const { return m_numArrowsCollected; }

    // The count and whether its counter shows (it stays up at 0 once an arrow was held).
    void CapturePart(PositionWriter& out) const override;
    bool RestorePart(PositionReader& in) override;

    template <class F>
    void Fields(F&) {}

protected:
    void Awake() override;

private:
    std::int32_t m_numArrowsCollected = 0;
    engine::Ref<PlayerController> m_playerController;
    engine::Ref<HeadsUpDisplay> m_headsUpDisplay;
};
