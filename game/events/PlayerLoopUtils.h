#pragma once
// Edits of the engine's frame-loop tree, in place on a copy the caller got from the engine
// and hands back: insert a system under the first record of a marker type, or remove a
// system wherever it appears.
#include "engine/core/Errors.h"
#include "engine/core/PlayerLoop.h"

#include <algorithm>
#include <cstddef>
#include <typeinfo>
#include <vector>

namespace Quenvale::Events {

class PlayerLoopUtils {
public:
    PlayerLoopUtils() = delete;

    // Inserts a copy of insert as child number index of the first record of type T, searched
    // depth first, pre-order. False (tree unchanged) when there is no such record. An index
    // past the target's child count throws engine::ArgumentOutOfRange, tree unchanged.
    template <class T>
    static bool InsertSystem(engine::PlayerLoopSystem& loop, const engine::PlayerLoopSystem& insert, int index) {
        if (loop.type != engine::TypeId::Of<T>()) return HandleSubSystemLoop<T>(loop, insert, index);
        std::vector<engine::PlayerLoopSystem> children = loop.subSystemList.value_or(std::vector<engine::PlayerLoopSystem>{});
        if (index < 0 || static_cast<std::size_t>(index) > children.size()) throw engine::ArgumentOutOfRange("index");
        children.insert(children.begin() + index, insert);
        loop.subSystemList = std::move(children);
        return true;
    }

    // Removes, at every depth, each record with system's type and update callback.
    template <class T>
    static void RemoveSystem(engine::PlayerLoopSystem& loop, const engine::PlayerLoopSystem& system) {
        if (!loop.subSystemList) return;
        auto& children = *loop.subSystemList;
        children.erase(std::remove_if(children.begin(), children.end(),
                                      [&](const engine::PlayerLoopSystem& child) {
                                          return child.type == system.type && child.updateDelegate == system.updateDelegate;
                                      }),
                       children.end());
        HandleSubSystemLoopRemoval<T>(loop, system);
    }

private:
    template <class T>
    static bool HandleSubSystemLoop(engine::PlayerLoopSystem& loop, const engine::PlayerLoopSystem& insert, int index) {
        if (!loop.subSystemList) return false;
        for (auto& child : *loop.subSystemList)
            if (InsertSystem<T>(child, insert, index)) return true;
        return false;
    }

    template <class T>
    static void HandleSubSystemLoopRemoval(engine::PlayerLoopSystem& loop, const engine::PlayerLoopSystem& system) {
        for (auto& child : *loop.subSystemList) RemoveSystem<T>(child, system);
    }
};

}  // namespace Quenvale::Events
