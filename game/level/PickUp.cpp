/*
 * Answers a tap by looking for an object tagged Player on the tile under it, and passes the
 * message on as an event only when one is there.
 */
#include "game/level/PickUp.h"

#include "engine/core/Log.h"
#include "game/events/EventDispatcher.h"
#include "game/events/GameEvents.h"
#include "game/grid/GridEntity.h"
#include "game/grid/Tile.h"

#include <algorithm>

using namespace Quenvale::Events;

void PickUp::Awake() { m_gridEntity = GetComponent<GridEntity>(); }

void PickUp::Interact() {
    Tile* tile = m_gridEntity ? m_gridEntity->CurrentTile() : nullptr;
    if (!tile) return;
    const auto& objects = tile->GetObjectsOnTile();
    if (std::none_of(objects.begin(), objects.end(), [](const auto& o) { return o && o->CompareTag("Player"); }))
        return;
    engine::Log::Info("Pick up");
    // A duration of -1 stands for "until dismissed", so m_duration counts only while
    // m_showUntilPressed is off.
    EventDispatcher::Dispatch(DisplayMessageEvent(this, m_message, m_showUntilPressed ? -1.0f : m_duration));
}
