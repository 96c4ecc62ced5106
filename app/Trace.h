#pragma once
// The headless runner's trace: one JSON object a line, for tools and tests to read.
//   {"frame":N,"time":T,"log":"info|warning|error","text":"..."}
//   {"frame":N,"event":"PlayerMovedEvent","sender":"...","fields":{...}}
//   {"frame":N,"time":T,"sound":"LeverPull","volume":V}     an effect as it starts
//   {"frame":N,"time":T,"music":"LevelTheme","volume":V}    a change of music
//   {"frame":N,"scene":"FirstClimb","buildIndex":1}          the active scene changed
//   {"state":{...}}                                          see GameState
#include "engine/content/ContentPath.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <ostream>
#include <string>

namespace Quenvale::Events {
class IEvent;
}

namespace app {

class Trace {
public:
    // Starts listening to the engine's log lines and its event bus; the engine must be current
    // and outlive the trace.
    Trace(std::ostream& out, engine::Engine& engine);
    ~Trace();
    Trace(const Trace&) = delete;
    Trace& operator=(const Trace&) = delete;

    void WriteState(engine::Engine& engine);
    // After each frame: one line when the active scene changed since the last call.
    void NoteScene(engine::Engine& engine);

private:
    void Write(const engine::Json& line);
    const engine::Scene* m_scene = nullptr;   // compared only, never followed

    std::ostream& m_out;
    engine::Engine& m_engine;
    int m_logSink;
};

// The fields of a game event record, by name, for the trace.
engine::Json EventFields(const Quenvale::Events::IEvent& event);
// The active build index, the level flow (scene, level, its checkpoint, the loader's fade and
// every level's stored checkpoint) and the panels shown; the hero (tile, orientation, heading,
// position, alive, charges, lantern, arrows) and his input (ready, blockers, buffered touch,
// time scale); then every enemy still in the scene (see EnemyStates), the dialogue and the
// level objects (LevelObjectStates).
engine::Json GameState(engine::Engine& engine);
// Each demon and soul enemy in scene order: kind, name, tile, orientation, heading, alive,
// following, its trail (the queued steps as directions, and their number; a soul never
// follows) and whether it is marked for the bow. A killed enemy reads alive false
// until its object is gone (1 s for a demon, 2 s for a soul), and is not listed after that.
engine::Json EnemyStates(engine::Engine& engine);
// The level objects, each kind in scene order: platforms and lava (name, the stop travelled to
// or last reached, moving, position), cracking floors (name, Intact / Cracked / Hole, whether
// its tile is still there), levers (name, on, in transition, in the fiend's reach), the fiend
// (the hero's charges, flying, shown, available; null without one), the indices of the
// checkpoints reached and the pickups left (kind, name, position).
engine::Json LevelObjectStates(engine::Engine& engine);

}  // namespace app
