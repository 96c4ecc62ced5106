#pragma once
// The headless runner's trace: one JSON object a line, for tools and tests to read.
//   {"frame":N,"time":T,"log":"info|warning|error","text":"..."}
//   {"frame":N,"event":"PlayerMovedEvent","sender":"...","fields":{...}}
//   {"state":{...}}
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
// The hero's state: tile, orientation, alive, arrows, charges, and the active build index;
// then every enemy still in the scene (see EnemyStates) and the level objects
// (LevelObjectStates).
engine::Json GameState(engine::Engine& engine);
// Each demon and soul enemy in scene order: kind, name, tile, orientation, alive, following
// and the length of its trail queue (a soul never follows). A killed enemy reads alive false
// until its object is gone (1 s for a demon, 2 s for a soul), and is not listed after that.
engine::Json EnemyStates(engine::Engine& engine);
// The level objects, each kind in scene order: platforms and lava (name, the stop travelled to
// or last reached, moving), cracking floors (name and Intact / Cracked / Hole), levers (name,
// on), the fiend (the hero's charges, flying, shown; null without one) and the indices of
// the checkpoints reached.
engine::Json LevelObjectStates(engine::Engine& engine);

}  // namespace app
