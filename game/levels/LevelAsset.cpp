#include "game/levels/LevelAsset.h"

#include "game/events/EventDispatcher.h"
#include "game/events/GameEvents.h"

void LevelAsset::LoadLevel() {
    if (m_lastCheckpoint) m_lastCheckpoint->ResetValue();
    Quenvale::Events::EventDispatcher::Dispatch(Quenvale::Events::LoadLevelEvent(this, this));
}
