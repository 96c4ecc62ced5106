/*
 * Turns a Player entry into a ShowTutorialEvent; m_hasBeenTriggered is set only under m_showOnce,
 * but once set it blocks entries in either mode.
 */
#include "game/level/TutorialTrigger.h"

#include "engine/physics/Collider.h"
#include "game/events/EventDispatcher.h"
#include "game/events/GameEvents.h"

using namespace Quenvale::Events;

void TutorialTrigger::OnTriggerEnter(engine::Collider& other) {
    if (!other.CompareTag("Player") || m_hasBeenTriggered) return;
    if (m_showOnce) m_hasBeenTriggered = true;
    EventDispatcher::Dispatch(ShowTutorialEvent(this, m_showUntilPressed ? -1.0f : m_duration));
}
