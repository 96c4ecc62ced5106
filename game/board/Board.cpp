/*
 * Keeps the shared state of a level in play: whose turns are open, what holds input back, the
 * counters, and which tile lies in which cell. Turns and hero steps put holds on the gate, and
 * EndTurn lifts the Turn hold once no turn is left open. Step and Act pass a move to the hero or
 * to a tapped object and announce it only if it was accepted. Tiles add themselves through
 * PlaceTile, which just marks the cell index stale; the next lookup rebuilds it.
 */
#include "game/board/Board.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/board/ITappable.h"
#include "game/grid/Tile.h"

#include <glm/common.hpp>

#include <algorithm>

Board::~Board() = default;

Board& Board::Current() { return engine::Engine::Current().GetService<Board>(); }

// Resets turns, holds and counters, but leaves the tiles, the stepper and the kept level grid
// alone.
void Board::BeginPlay() {
    m_openTurns.clear();
    m_gate.Clear();
    m_counters = {};
}

void Board::BeginTurn(engine::Ref<engine::Object> sender) {
    m_gate.HoldOnce(InputHold::Turn, nullptr);
    m_openTurns.push_back(sender);
}

// Adds no entry to m_openTurns, so the Turn hold taken here is lifted by the next EndTurn that
// leaves the list empty. That call does not lift the Step hold.
void Board::BeginHeroStep(const engine::Object* stepper) {
    m_gate.HoldOnce(InputHold::Turn, stepper);
    m_gate.HoldOnce(InputHold::Step, stepper);
}

// Removes one entry for the sender, so a sender that began twice must end twice. A sender without
// an entry is accepted, and still ends the round if no turn is open.
void Board::EndTurn(engine::Ref<engine::Object> sender) {
    auto it = std::find(m_openTurns.begin(), m_openTurns.end(), sender);
    if (it != m_openTurns.end()) m_openTurns.erase(it);
    if (!m_openTurns.empty()) return;
    engine::Log::Info("All Turns Ended");
    // Raised before the Turn hold is released.
    AllTurnsEnded.Raise();
    m_gate.ReleaseAll(InputHold::Turn);
}

// Drops the open turns without raising AllTurnsEnded, because they were abandoned and not
// finished.
void Board::PutBackPosition() {
    ++m_positionsPutBack;
    m_openTurns.clear();
    m_gate.ReleaseAll(InputHold::Turn);
    m_gate.ReleaseAll(InputHold::Step);
}

// Clears only if the given stepper is still the current one, so an old hero going away late cannot
// remove its successor.
void Board::ClearStepper(Stepper stepper) {
    if (m_stepper == stepper) m_stepper = {};
}

bool Board::Step(InputDirections d) {
    if (!m_stepper || !m_stepper.IsReceiverAlive() || !m_stepper(d)) return false;
    MoveTaken.Raise();
    return true;
}

// The first component to accept the tap ends the search, so one tap counts as one move at most.
bool Board::Act(engine::GameObject& object) {
    for (ITappable* tappable : object.GetComponents<ITappable>())
        if (tappable->Tap()) {
            MoveTaken.Raise();
            return true;
        }
    return false;
}

// Show sets both count and visibility, Keep changes only the count, and Hide keeps the old count.
// Hiding a counter at 3 with a count of 0 stores 3, hidden, while listeners still receive the 0
// that was passed.
void Board::ChangeCounter(Counter counter, std::int32_t count, CounterPanel panel) {
    CounterView& view = m_counters[static_cast<std::size_t>(counter)];
    if (panel != CounterPanel::Keep) view.shown = panel == CounterPanel::Show;
    if (panel != CounterPanel::Hide) view.count = count;
    CounterChanged.Raise(counter, count, panel);
}

void Board::PlaceTile(Tile& tile) {
    // The tiles of a level played before go before the list grows for the next one's.
    if (m_tileObjects.size() == m_tileObjects.capacity())
        std::erase_if(m_tileObjects, [](const engine::Ref<engine::GameObject>& object) { return !object; });
    m_tileObjects.emplace_back(&tile.gameObject());
    // Also needed after the erase above, which shifts the positions that the index stores.
    m_cellsStale = true;
}

// Rounds to the nearest cell, so a tile's position is the centre of its cell: 2.4 tile sizes falls
// in cell 2, and 2.6 in cell 3.
glm::ivec3 Board::CellOf(glm::vec3 position) { return glm::ivec3(glm::round(position / GridGeometry::tileSize)); }

glm::ivec3 Board::CellOfTile(const Tile& tile) const { return CellOf(tile.transform().position()); }

void Board::IndexCells() const {
    if (!m_cellsStale) return;
    m_cellsStale = false;
    m_cells.Clear();
    m_lowestY = 0;
    // Tiles of levels played before are gone.
    std::erase_if(m_tileObjects, [](const engine::Ref<engine::GameObject>& object) { return !object; });
    bool first = true;
    for (std::size_t i = 0; i < m_tileObjects.size(); ++i) {
        const auto& object = m_tileObjects[i];
        if (!object) continue;
        const glm::ivec3 cell = CellOf(object->transform().position());
        m_cells.Insert(cell, static_cast<std::int32_t>(i));
        // The first tile replaces the initial 0, so a level whose tiles lie at heights 2 and 5
        // gets 2.
        m_lowestY = first ? cell.y : std::min(m_lowestY, cell.y);
        first = false;
    }
}

// An empty cell or an inactive object counts as Nothing. An active object that has no Tile, or is
// being destroyed, gives NotATile, which stops the search in Below.
Board::Sighting Board::At(glm::ivec3 cell) const {
    IndexCells();
    const std::int32_t at = m_cells.Find(cell);
    if (at == CellIndex::kNone) return {};
    engine::GameObject* object = m_tileObjects[static_cast<std::size_t>(at)].get();
    if (!object || !object->activeInHierarchy()) return {};
    Tile* tile = object->IsBeingDestroyed() ? nullptr : object->GetComponent<Tile>();
    return tile ? Sighting{Sighting::Tile, tile} : Sighting{Sighting::NotATile, nullptr};
}

Board::Sighting Board::Below(glm::vec3 point) const {
    IndexCells();
    const float size = GridGeometry::tileSize;
    // A point on a top face (within rounding) belongs to the tile under it.
    glm::ivec3 cell = CellOf(point);
    // The tile at height 0 has its top at half a tile size. A point there gives floor(0.0001) = 0,
    // that tile; a point at 1.2 tile sizes gives floor(0.7) = 0 as well, while one at 0.4, inside
    // the tile, gives -1, the cell beneath.
    cell.y = static_cast<std::int32_t>(std::floor(point.y / size - 0.5f + 1e-4f));
    for (; cell.y >= m_lowestY; --cell.y)
        if (Sighting seen = At(cell); seen.what != Sighting::Nothing) return seen;
    return {};
}

// Lists tiles direction by direction, nearest first, without the starting cell. A gap does not end
// a direction, and a reach of 0 gives an empty list.
std::vector<Tile*> Board::TilesInReach(glm::ivec3 cell, std::int32_t reach) const {
    std::vector<Tile*> tiles;
    for (glm::ivec3 along : {glm::ivec3(0, 0, 1), glm::ivec3(0, 0, -1), glm::ivec3(-1, 0, 0), glm::ivec3(1, 0, 0)})
        for (std::int32_t i = 1; i <= reach; ++i)
            if (Sighting seen = At(cell + along * i); seen.tile) tiles.push_back(seen.tile);
    return tiles;
}

void Board::KeepLevelGrid(const LevelGrid& grid, const std::vector<MovingGroup>& groups) {
    // Copies both arguments and moves the copies on, so the counters are reset in one place.
    KeepLevelGrid(LevelGrid(grid), std::vector<MovingGroup>(groups));
}

void Board::KeepLevelGrid(LevelGrid&& grid, std::vector<MovingGroup>&& groups) {
    // A level is being built: what the last one left its counters showing is not this one's
    // (its display, made before its hero, would show another level's arrows).
    m_counters = {};
    m_builtGrid = std::move(grid);
    m_builtGroups = std::move(groups);
}

bool Board::IsQuiet() const {
    // A hold for Death alone still counts as quiet, provided no turn is open.
    return m_openTurns.empty() && (m_gate.IsOpen() || m_gate.HeldOnlyBy(InputHold::Death));
}
