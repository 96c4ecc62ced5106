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
    out.Bool(Board::Current().CounterState(Counter::Arrows).shown.value_or(false));
}

bool PlayerInventory::RestorePart(PositionReader& in) {
    m_numArrowsCollected = in.Int();
    const bool shown = in.Bool();
    Board::Current().ChangeCounter(Counter::Arrows, m_numArrowsCollected, shown ? CounterPanel::Show : CounterPanel::Hide);
    return true;
}
