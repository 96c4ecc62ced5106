#include "game/player/PlayerInventory.h"

#include "engine/core/Find.h"
#include "game/narrative/HeadsUpDisplay.h"
#include "game/player/PlayerController.h"

#include <string>

void PlayerInventory::Awake() {
    m_playerController = GetComponent<PlayerController>();
    m_headsUpDisplay = engine::FindObjectOfType<HeadsUpDisplay>();
}

void PlayerInventory::CollectArrow() {
    // The player spawn may equip the hero before he is awake.
    if (!m_headsUpDisplay) m_headsUpDisplay = engine::FindObjectOfType<HeadsUpDisplay>();
    if (!m_playerController) m_playerController = GetComponent<PlayerController>();
    ++m_numArrowsCollected;
    if (m_headsUpDisplay) {
        m_headsUpDisplay->SetArrowCounterTextActive(true);
        m_headsUpDisplay->SetArrowCounterText(std::to_string(m_numArrowsCollected));
    }
    if (m_playerController) m_playerController->RecalculateInRangeEnemies();
}

void PlayerInventory::RemoveArrow() {
    --m_numArrowsCollected;
    if (m_headsUpDisplay) m_headsUpDisplay->SetArrowCounterText(std::to_string(m_numArrowsCollected));
}

void PlayerInventory::CapturePart(PositionWriter& out) const {
    out.Int(m_numArrowsCollected);
    const engine::GameObject* panel = m_headsUpDisplay ? m_headsUpDisplay->ArrowCounterPanel() : nullptr;
    out.Bool(panel && panel->activeSelf());
}

bool PlayerInventory::RestorePart(PositionReader& in) {
    m_numArrowsCollected = in.Int();
    const bool shown = in.Bool();
    if (!m_headsUpDisplay) m_headsUpDisplay = engine::FindObjectOfType<HeadsUpDisplay>();
    if (m_headsUpDisplay) {
        m_headsUpDisplay->SetArrowCounterTextActive(shown);
        m_headsUpDisplay->SetArrowCounterText(std::to_string(m_numArrowsCollected));
    }
    return true;
}
