/*
 * Forwards tree access to the current engine and searches a tree by type.
 */
#include "engine/core/PlayerLoop.h"

#include "engine/core/Engine.h"

namespace engine::PlayerLoop {

PlayerLoopSystem GetCurrentPlayerLoop() { return Engine::Current().GetPlayerLoop(); }

void SetPlayerLoop(const PlayerLoopSystem& loop) { Engine::Current().SetPlayerLoop(loop); }

PlayerLoopSystem* Find(PlayerLoopSystem& loop, TypeId type) {
    // The record itself is tested before its children. The result points into the caller's tree,
    // so changing a containing list can invalidate it.
    if (loop.type == type) return &loop;
    if (!loop.subSystemList) return nullptr;
    for (auto& child : *loop.subSystemList)
        if (auto* found = Find(child, type)) return found;
    return nullptr;
}

}  // namespace engine::PlayerLoop
