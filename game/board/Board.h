#pragma once
// The board: the one owner of the state of play in an engine (a per-engine service). It holds
//   - the input gate: named holds (turn, step, menu, dialogue, shot, death) that writers take
//     and give back; the input manager only reads it;
//   - the turn: who has begun a turn and not yet ended it; when the last one ends it logs
//     "All Turns Ended" and tells its observers (the hero's reach searches);
//   - the grid: every tile by its cell, so rules that only need to know what is where ask the
//     board instead of casting rays (physics stays the rule for triggers, sweeps and taps
//     through the screen);
//   - the hero's intents: a step in a direction and an act on a tapped object go through it,
//     and whatever can be tapped answers one interface (ITappable);
//   - the counters the in-level display shows (arrows, fiend charges), as change signals.
// It is not a second model of the rules: components still own their state and decide; the
// board is where they meet. Its signals are its own, not bus events, so they never reach the
// trace. Everything here is per engine: engines side by side never share a board.
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "game/board/BoardSignal.h"
#include "game/board/InputGate.h"
#include "game/grid/InputDirections.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <unordered_map>
#include <vector>

class GridEntity;
class ITappable;
class Tile;

class Board : public engine::Service {
public:
    explicit Board(engine::Engine& engine);
    ~Board() override;

    // The board of the engine current on the calling thread (made on first use).
    static Board& Current();

    // --- play
    // A hero has come into play: the open turns and every hold of the last play are gone.
    void BeginPlay();

    // --- input gate
    InputGate& Gate() { return m_gate; }
    const InputGate& Gate() const { return m_gate; }

    // --- turn
    // A participant begins a turn (an empty sender counts like any other); holds "turn".
    void BeginTurn(engine::Ref<engine::Object> sender);
    // Ends the first open turn of sender (nothing when it has none open). When none is left
    // open: logs "All Turns Ended", raises AllTurnsEnded, then gives back the "turn" hold.
    void EndTurn(engine::Ref<engine::Object> sender);
    // The hero's step presentation has begun (stepper: his input manager): input waits for
    // the step to end (InputManager::OnFinishedMove gives back "step") and for the turns it
    // sets off to end ("turn", given back with the next "All Turns Ended", as any turn's, or
    // by the stepper when his move is not announced).
    void BeginHeroStep(const engine::Object* stepper);
    // Senders of turns begun and not yet ended, in arrival order.
    const std::vector<engine::Ref<engine::Object>>& OpenTurns() const { return m_openTurns; }
    bool HasOpenTurns() const { return !m_openTurns.empty(); }
    BoardSignal<> AllTurnsEnded;

    // --- settled
    // Nothing is under way that input waits for: no turn open, the gate open (the input
    // manager's buffer is asked separately).
    bool IsQuiet() const { return m_openTurns.empty() && m_gate.IsOpen(); }

private:
    engine::Engine& m_engine;
    InputGate m_gate;
    std::vector<engine::Ref<engine::Object>> m_openTurns;
};
