/*
 * Moves an entity over the tiles of the current board and keeps its tile, face, place and heading
 * in agreement. WalkInDirection lets GridGeometry::Step decide, with BoardWorld answering its
 * questions from board cells, then changes the entity and tells its IMovable. The tile pointers
 * and the tile's own object list have to change together, which is why arrivals go through
 * LeaveCurrentTile first. Saving writes the tile's cell, the face and the heading; restoring reads
 * them into m_restored, and FinishRestore applies them.
 */
#include "game/grid/GridEntity.h"

#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "game/board/Board.h"
#include "game/grid/Tile.h"

#include <fmt/format.h>
#include <glm/gtc/quaternion.hpp>

#include <cmath>

using D = InputDirections;
using O = EntityOrientation;
using GridGeometry::StepKind;

namespace {

// What is where for a grid entity: the board's cells, and the tiles' own lists. A look is one
// cell long (GridGeometry's looks reach the next cell and no further).
struct BoardWorld {
    using TileRef = Tile*;
    const Board& board;
    // Mounting North from a tile in cell (2, 0, 5) looks from (0, 0, 1) along (0, 1, 0), so the
    // cell asked for is (2, 1, 6).
    GridGeometry::Sighting<Tile*> Look(Tile* from, GridGeometry::GridLook look) const {
        return board.At(board.CellOfTile(*from) + look.from + look.along);
    }
    bool Allows(Tile* tile, O face, D d) const { return tile->IsDirectionValid(face, d); }
};

}  // namespace

InputDirections GridEntity::ReverseDirection(InputDirections inputDirection) {
    return GridGeometry::Reverse(inputDirection, "inputDirection");
}

glm::vec3 GridEntity::GetRayDirection(InputDirections inputDirections) const {
    return glm::vec3(GridGeometry::RayStep(myOrientation, inputDirections));
}

bool GridEntity::WalkInDirection(InputDirections inputDirection) {
    if (!myCurrentTileInfo) return false;
    const D d = inputDirection;
    // Nothing has changed up to here, so a refused step, or the exception for a direction out of
    // range, leaves the entity as it was.
    auto step = GridGeometry::Step(BoardWorld{Board::Current()}, myCurrentTileInfo.get(), myOrientation, d);
    if (!step) return false;
    // A climb stays on the tile; every other step arrives at another.
    if (step->kind != StepKind::ClimbUp && step->kind != StepKind::ClimbDown) ArriveAt(*step->tile);
    // The face must be set before the two updates, which both read it, and the IMovable is told
    // last so that it sees the finished move.
    myOrientation = step->face;
    UpdatePlayerPosition();
    UpdateRotation(d);
    if (IMovable* movable = Movable()) {
        const IMovable::MovingContext context = Context(myOrientation, d);
        switch (step->kind) {
            case StepKind::Walk: movable->OnTranslate(context); break;
            case StepKind::Mount: movable->OnMounting(context); break;
            case StepKind::Dismount: movable->OnDismounting(context); break;
            case StepKind::ClimbUp: movable->OnClimbUp(context); break;
            case StepKind::ClimbDown: movable->OnClimbDown(context); break;
        }
    }
    return true;
}

// Needs a current tile: it is dereferenced unchecked, so callers make sure of one first.
void GridEntity::UpdatePlayerPosition() {
    transform().SetPosition(myCurrentTileInfo->transform().position() + GridGeometry::FaceOffset(myOrientation));
}

void GridEntity::UpdateRotation(InputDirections inputDirections) {
    float heading = GridGeometry::Heading(myOrientation, inputDirections);
    transform().SetRotation(glm::angleAxis(heading, glm::vec3(0, 1, 0)));
}

// Takes the turn relative to the tile and reads it as the length of the Euler angle vector. That
// equals the yaw when the other two angles are zero: a yaw of -90 becomes 270, three quarter
// turns, so West.
InputDirections GridEntity::GetForwardDirection() const {
    glm::quat tileRotation = myCurrentTileInfo ? myCurrentTileInfo->transform().rotation() : glm::quat(1, 0, 0, 0);
    glm::vec3 angles = engine::QuatToEuler(transform().rotation() * glm::inverse(tileRotation));
    for (int i = 0; i < 3; ++i) {
        // The small margin keeps rounding noise near zero: -0.001 stays as it is and gives North,
        // where wrapping it to 359.999 would round to 360 and match no direction.
        if (angles[i] < -0.0057296f) angles[i] += 360.0f;
        else if (angles[i] > 359.99426f) angles[i] -= 360.0f;
    }
    // Halves go to the even neighbour, so 315 degrees (3.5 quarter turns) becomes 360.
    float a = std::nearbyint(glm::length(angles) / 90.0f) * 90.0f;
    if (a == 0.0f) return D::North;
    if (a == 90.0f) return D::East;
    if (a == 180.0f) return D::South;
    if (a == 270.0f) return D::West;
    throw engine::ArgumentOutOfRange("GetForwardDirection", fmt::format("Not expected direction value: {}", a));
}

void GridEntity::ArriveAt(Tile& t) {
    LeaveCurrentTile();
    myCurrentTile = &t.gameObject();
    myCurrentTileInfo = &t;
    t.AddObject(&gameObject());
    // A cracked tile will open into a hole: the entity must not go down with it.
    if (!t.IsCrackedTile()) transform().SetParent(&t.transform(), true);
}

// Only takes the entity off the tile's list. The pointers still name that tile, so ArriveAt,
// StandOnTileBelow and FinishRestore set or clear them afterwards.
void GridEntity::LeaveCurrentTile() {
    if (myCurrentTileInfo) myCurrentTileInfo->RemoveObject(&gameObject());
}

void GridEntity::Awake() {
    m_IMovable = GetComponentInChildren<IMovable>();
    StandOnTileBelow();
}

void GridEntity::StandOnTileBelow() {
    // Leaving and clearing come before the search, so a failed one ends with no tile and
    // WalkInDirection then returns false.
    LeaveCurrentTile();
    myCurrentTile = nullptr;
    myCurrentTileInfo = nullptr;
    // An entity on top of a tile centred at height 0 stands at 0.5; the raise starts the search at
    // 1.0, the centre of the cell above.
    const Board::Sighting below = Board::Current().Below(transform().position() + glm::vec3(0, 0.5f, 0));
    if (below.what == Board::Sighting::Nothing) {
        engine::Log::Error("Grid entity did not find anything to stand on at start");
        return;
    }
    Tile* tile = below.tile;
    if (!tile) {
        engine::Log::Error("Grid entity stood on something that wasn't a tile at the start");
        return;
    }
    myCurrentTile = &tile->gameObject();
    myCurrentTileInfo = tile;
    tile->AddObject(&gameObject());
    transform().SetParent(&tile->transform(), true);
}

void GridEntity::OnDisable() { LeaveCurrentTile(); }

void GridEntity::OnDestroy() { LeaveCurrentTile(); }

// ------------------------------------------------------------------ positions

void GridEntity::CapturePart(PositionWriter& out) const {
    // RestorePart reads these values back in the same order, so change both together.
    out.Bool(static_cast<bool>(myCurrentTileInfo));
    out.Cell(myCurrentTileInfo ? myCurrentTileInfo->transform().position() : glm::vec3(0.0f));
    out.Int(static_cast<std::int32_t>(myOrientation));
    const float yaw = transform().eulerAngles().y;
    // Adding 4 brings negative turns into 0 to 3: a yaw of -90 gives -1, then 3.
    out.Int(static_cast<std::int32_t>(((std::lround(yaw / 90.0f) % 4) + 4) % 4));
}

// Fills m_restored only; the entity itself stays untouched until FinishRestore.
bool GridEntity::RestorePart(PositionReader& in) {
    m_restored.onTile = in.Bool();
    m_restored.cell = in.Cell();
    m_restored.face = static_cast<EntityOrientation>(in.Int());
    m_restored.quarters = in.Int();
    return true;
}

void GridEntity::FinishRestore() {
    LeaveCurrentTile();
    myCurrentTile = nullptr;
    myCurrentTileInfo = nullptr;
    myOrientation = m_restored.face;
    // ArriveAt and UpdatePlayerPosition leave the heading alone, so it is set here from the saved
    // quarter turns: 3 gives 270 degrees.
    transform().SetRotation(glm::angleAxis(glm::radians(90.0f * static_cast<float>(m_restored.quarters)), glm::vec3(0, 1, 0)));
    if (!m_restored.onTile) return;
    if (const Board::Sighting seen = Board::Current().At(Board::CellOf(m_restored.cell)); seen.what == Board::Sighting::Tile) {
        ArriveAt(*seen.tile);
        UpdatePlayerPosition();
        return;
    }
    // Here the face and heading are already restored, but the entity has no tile and its position
    // was not moved.
    engine::Log::Error("{} found no tile at ({}, {}, {}) to stand on", name(), m_restored.cell.x, m_restored.cell.y,
                       m_restored.cell.z);
}
