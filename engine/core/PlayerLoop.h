#pragma once
// The frame loop as a tree of system records. The top-level records are the phases of a
// frame; the children of a record run in array order. The engine hands out a copy of the
// tree and runs from whatever tree it is handed back, so a library can insert a system.
#include "engine/core/Delegate.h"
#include "engine/core/TypeId.h"

#include <optional>
#include <vector>

namespace engine {

struct PlayerLoopSystem {
    TypeId type;
    std::optional<std::vector<PlayerLoopSystem>> subSystemList;
    Delegate<void()> updateDelegate;
    // Native entry points; kept for the record's shape, never used by this engine.
    void* updateFunction = nullptr;
    void* loopConditionFunction = nullptr;
};

// Marker types naming the records of the engine's default tree.
namespace PlayerLoop {
struct Root {};
struct TimeUpdate {};
struct EarlyUpdate {               // input events
    struct InputEvents {};
    struct SceneLoading {};
    struct RealTimeTasks {};
};
struct FixedUpdate {               // children run once per fixed step
    struct ScriptRunBehaviourFixedUpdate {};
    struct PhysicsFixedUpdate {};
    struct ScriptRunDelayedFixedFrameRate {};
};
struct Update {
    struct ScriptRunBehaviourUpdate {};
    struct MainThreadQueueDrain {};
    struct ScriptRunDelayedDynamicFrameRate {};
};
struct PreLateUpdate {             // animation
    struct DirectorUpdateAnimation {};
};
struct LateUpdate {
    struct ScriptRunBehaviourLateUpdate {};
};
struct PostLateUpdate {            // audio, render
    struct UpdateAudio {};
    struct Render {};
};
struct EndOfFrame {
    struct DestroyObjects {};
};

// The running engine's tree (a copy) and handing a modified one back.
PlayerLoopSystem GetCurrentPlayerLoop();
PlayerLoopSystem GetDefaultPlayerLoop();
void SetPlayerLoop(const PlayerLoopSystem& loop);

// Depth-first search for the first record of the given type; nullptr if none.
PlayerLoopSystem* Find(PlayerLoopSystem& loop, TypeId type);
}  // namespace PlayerLoop

}  // namespace engine
