#pragma once
// A level's tiles as a plain 3D occupancy grid: which cells hold a tile and what each
// tile's faces allow. The grid entity's step rule is asked here of whole cells, so a level
// can have its face connections derived from the geometry and be checked before a single
// object exists.
#include "game/grid/CellIndex.h"
#include "game/grid/InputDirections.h"

#include <glm/glm.hpp>

#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

// The authored face data of one tile (mirrors the tile's own fields).
struct TileFaces {
    bool topEnabled = true;
    bool rightEnabled = true;
    bool backEnabled = true;
    std::vector<InputDirections> topDirections;
    std::vector<InputDirections> rightDirections;
    std::vector<InputDirections> backDirections;
    // Faces whose list was set by hand; derivation leaves them alone.
    bool topExplicit = false;
    bool rightExplicit = false;
    bool backExplicit = false;
    bool isStartingTile = false;

    bool Enabled(EntityOrientation o) const;
    std::vector<InputDirections>& Directions(EntityOrientation o);
    const std::vector<InputDirections>& Directions(EntityOrientation o) const;
    bool IsExplicit(EntityOrientation o) const;
    bool Allows(EntityOrientation o, InputDirections d) const;
};

// An entity's place on the grid: a tile's cell and the face it is on.
struct GridPlace {
    glm::ivec3 cell{0};
    EntityOrientation face = EntityOrientation::OnTile;
    friend bool operator==(const GridPlace&, const GridPlace&) = default;
};

struct GridFinding {
    enum class Kind {
        Mismatch, LeadsNowhere, Unreachable, NoStartingTile,
        // What the placed objects say (LevelObjects.h).
        PointOffGrid, LeverWithoutPlatforms, CheckpointOrder, UnknownLink
    };
    Kind kind;
    glm::ivec3 cell{0};
    std::string text;
};

// Tiles that travel together (a moving platform's) and the offsets from their home cells at
// which they can come to rest. Faces are derived and checked in every one of these places.
struct MovingGroup {
    std::vector<glm::ivec3> cells;     // home cells
    std::vector<glm::ivec3> offsets;   // the other stops; home (0) is implied
};

struct CellHash {
    std::size_t operator()(const glm::ivec3& c) const;
};

class LevelGrid {
public:
    TileFaces& Add(glm::ivec3 cell);            // a tile in that cell (kept if already there)
    bool Has(glm::ivec3 cell) const { return m_index.Find(cell) != CellIndex::kNone; }
    const TileFaces* Find(glm::ivec3 cell) const;
    TileFaces* Find(glm::ivec3 cell);
    // Cells in the order they were added.
    const std::vector<glm::ivec3>& Cells() const { return m_order; }

    // The cell an entity on this face occupies: above the top face, beside a side face.
    static glm::ivec3 StandingCell(GridPlace p);
    // The face exists, is enabled and nothing fills the cell in front of it.
    bool IsStandable(GridPlace p) const;
    // Where a step in d from p would end if both faces allowed it (GridGeometry::StepTarget,
    // the rule the grid entity moves by); nullopt when the entity would find nothing to step onto.
    std::optional<GridPlace> StepTarget(GridPlace p, InputDirections d) const;
    // Whether an entity at p that is asked for d moves (GridGeometry::Step).
    bool Allows(GridPlace p, InputDirections d) const;

    // Fills every face that was not set by hand: d is open exactly where a step in d leads
    // to a standable face. The relation is symmetric, so neighbours always agree. With moving
    // groups, a face gets every direction that is open with one group at one of its stops
    // (the others at home).
    void DeriveFaces(const std::vector<MovingGroup>& groups = {});
    // Lists that disagree with the neighbour they lead to, lists that lead nowhere, and
    // tiles that no sequence of allowed steps from a starting tile reaches. With moving
    // groups, a listed direction is a finding only if it is wrong with every group at every
    // stop, and a tile counts as reached if steps and group moves together reach it.
    std::vector<GridFinding> Validate(const std::vector<MovingGroup>& groups = {}) const;

    // The grid with one group moved by offset, and where each of its cells was at home;
    // nullopt when a moved tile would land on a tile that stays.
    struct Arrangement;
    std::optional<Arrangement> Moved(const MovingGroup& group, glm::ivec3 offset) const;

private:
    // Every arrangement the groups give but home (this grid as it stands): each group at each
    // of its other stops.
    std::vector<Arrangement> MovedArrangements(const std::vector<MovingGroup>& groups) const;
    void DeriveHere();

    // Each tile's faces at its place in m_order (a deque: what Add hands out stays put).
    std::deque<TileFaces> m_faces;
    std::vector<glm::ivec3> m_order;
    CellIndex m_index;   // cell -> place in m_order
};

struct LevelGrid::Arrangement {
    LevelGrid grid;
    // The moved tiles only: cell here -> home cell, and back.
    std::unordered_map<glm::ivec3, glm::ivec3, CellHash> home;
    std::unordered_map<glm::ivec3, glm::ivec3, CellHash> placed;
    glm::ivec3 HomeOf(glm::ivec3 cell) const {
        auto it = home.find(cell);
        return it == home.end() ? cell : it->second;
    }
    glm::ivec3 CellOf(glm::ivec3 homeCell) const {
        auto it = placed.find(homeCell);
        return it == placed.end() ? homeCell : it->second;
    }
};

// "(x, y, z)", as findings name cells.
std::string CellText(glm::ivec3 cell);
