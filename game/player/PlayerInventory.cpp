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
