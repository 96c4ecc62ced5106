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
#include "game/grid/CellIndex.h"
#include "game/grid/GridGeometry.h"
#include "game/grid/LevelGrid.h"
#include "game/grid/InputDirections.h"

#include <glm/vec3.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace engine {
class GameObject;
}
class BowTarget;
class Lever_Manager;
class Tile;

// The counters the in-level display shows.
enum class Counter : std::uint8_t { Arrows, Charges };
// What a counter's change does to its panel: equipping shows it (or hides it, at none), spending
// leaves it as it is.
enum class CounterPanel : std::uint8_t { Keep, Show, Hide };

class Board : public engine::Service {
public:
    explicit Board(engine::Engine&) {}
    ~Board() override;

    // The board of the engine current on the calling thread (made on first use).
    static Board& Current();

    // --- play
    // A hero has come into play: the open turns, every hold and the counters of the last play
    // are gone.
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
    // A settled position is put back, maybe over a move that did not end (the hero was killed:
    // his attacker's turn stays open): its open turns and the turn and step holds go, with no
    // "All Turns Ended". Counted: what that move still had to do after a wait (an attack, a
    // lever's switch) looks at the count when it wakes and does nothing once it has changed.
    void PutBackPosition();
    std::uint64_t PositionsPutBack() const { return m_positionsPutBack; }
    BoardSignal<> AllTurnsEnded;

    // --- grid
    // The grid the level builder computed for the last level it built in this engine (its tiles
    // at home, faces derived, and the groups moving platforms carry), kept for its play; none
    // before the first. Where the tiles are now is asked of At and Below. A level being built
    // also starts the counters afresh.
    void KeepLevelGrid(const LevelGrid& grid, const std::vector<MovingGroup>& groups);
    void KeepLevelGrid(LevelGrid&& grid, std::vector<MovingGroup>&& groups);
    const LevelGrid* BuiltGrid() const { return m_builtGrid ? &*m_builtGrid : nullptr; }
    const std::vector<MovingGroup>& BuiltGroups() const { return m_builtGroups; }
    // Every tile object by the cell it stands in: a cell holds a tile, an object of the tile
    // layer whose tile is gone (a floor turned into a hole: it still blocks), or nothing. An
    // inactive object fills nothing; one being destroyed is no tile any more. These answer what
    // rays along the grid lines would, without casting any.
    using Sighting = GridGeometry::Sighting<Tile*>;
    // A tile object takes its place (Tile, when made). Its cell is read from where it stands.
    void PlaceTile(Tile& tile);
    // Tiles may have moved (a platform slides): cells are read afresh at the next question.
    void TilesMoved() { m_cellsStale = true; }
    static glm::ivec3 CellOf(glm::vec3 position);
    Sighting At(glm::ivec3 cell) const;
    // The cell of a tile as it stands now.
    glm::ivec3 CellOfTile(const Tile& tile) const;
    // The first filled cell straight down from a point whose top is at or below it: the tile
    // whose top the point is on, or the first one under it (a cell the point is inside is
    // passed over, as a ray from there would).
    Sighting Below(glm::vec3 point) const;
    // The tiles in the four straight lines (North, South, West, East) through cell, up to reach
    // cells away, each line nearest first; cells whose tile is gone are passed over.
    std::vector<Tile*> TilesInReach(glm::ivec3 cell, std::int32_t reach) const;

    // --- the hero's intents
    // The hero in play answers steps (PlayerController, while enabled); one at a time.
    using Stepper = engine::Delegate<bool(InputDirections)>;
    void SetStepper(Stepper stepper) { m_stepper = stepper; }
    // Forgets the stepper if it is that one.
    void ClearStepper(Stepper stepper);
    // The hero steps once in d (the grid's step rule); false when he does not move or there is
    // no hero in play.
    bool Step(InputDirections d);
    // A tap reached object: its tappables in component order until one takes it; true if taken.
    bool Act(engine::GameObject& object);
    // A step the hero took or a tap that something took: one move of the player's, as the
    // solver counts them (a swipe that goes nowhere and a tap on nothing are none).
    BoardSignal<> MoveTaken;
    // The ending tile has announced the end of the level.
    BoardSignal<> LevelEnded;

    // What tapped things ask of the hero, and what his fiend tells him; the hero observes them.
    BoardSignal<BowTarget*> ShotAsked;          // a marked enemy was tapped
    BoardSignal<Lever_Manager*> FiendAsked;     // a lever in the fiend's reach was tapped
    BoardSignal<engine::GameObject*, bool> HandPull;   // a lever on his tile switched (to on?)
    BoardSignal<> FiendPulledLever;             // the fiend reached its lever and pulled it
    // Something deadly reached body (a demon's strike, a soul's, a death volume, a floor giving
    // way: falling); the hero dies if it is his.
    BoardSignal<engine::GameObject*, bool> KillAsked;

    // --- counters
    // The arrow or charge count is now count: kept (CounterState) and raised as CounterChanged,
    // which the in-level display and the hero's reach searches observe.
    void ChangeCounter(Counter counter, std::int32_t count, CounterPanel panel);
    BoardSignal<Counter, std::int32_t, CounterPanel> CounterChanged;
    // What the changes of this play left a counter showing, for a display that comes after
    // them: the last count shown (none before the first change that shows one) and whether its
    // panel was last shown or hidden (none before the first that says).
    struct CounterView {
        std::optional<std::int32_t> count;
        std::optional<bool> shown;
    };
    const CounterView& CounterState(Counter counter) const { return m_counters[static_cast<std::size_t>(counter)]; }
    // Puts back what a counter was left showing (a position restored), telling no one.
    void RestoreCounterState(Counter counter, const CounterView& view) { m_counters[static_cast<std::size_t>(counter)] = view; }

    // --- settled
    // Nothing is under way that input waits for: no turn open and the gate open, or held only
    // by the hero's death (a dead hero waits for nothing more). The input manager's buffer is
    // asked separately.
    bool IsQuiet() const;

private:
    void IndexCells() const;

    InputGate m_gate;
    Stepper m_stepper;
    std::optional<LevelGrid> m_builtGrid;
    std::vector<MovingGroup> m_builtGroups;
    mutable std::vector<engine::Ref<engine::GameObject>> m_tileObjects;   // in order of making
    mutable CellIndex m_cells;   // cell -> the first of m_tileObjects standing in it
    mutable bool m_cellsStale = true;
    mutable std::int32_t m_lowestY = 0;
    std::array<CounterView, 2> m_counters{};
    std::vector<engine::Ref<engine::Object>> m_openTurns;
    std::uint64_t m_positionsPutBack = 0;
};
