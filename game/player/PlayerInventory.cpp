/*
 * Keeps one running count and sends the board the new total, not the difference, after each
 * change.
 */
#include "game/player/PlayerInventory.h"

#include "game/board/Board.h"

void PlayerInventory::CollectArrow() {
    ++m_numArrowsCollected;
    Board::Current().ChangeCounter(Counter::Arrows, m_numArrowsCollected, CounterPanel::Show);
}

void PlayerInventory::RemoveArrow() {
    --m_numArrowsCollected;
    Board::Current().ChangeCounter(Counter::Arrows, m_numArrowsCollected, CounterPanel::Keep);
}

void PlayerInventory::CapturePart(PositionWriter& out) const {
    out.Int(m_numArrowsCollected);
}

bool PlayerInventory::RestorePart(PositionReader& in) {
    // Reads back the single Int that CapturePart wrote, so a change to either needs the same
    // change in the other.
    m_numArrowsCollected = in.Int();
    // Whether its panel shows is the display's, kept with the position apart from this.
    Board::Current().ChangeCounter(Counter::Arrows, m_numArrowsCollected, CounterPanel::Keep);
    return true;
}
