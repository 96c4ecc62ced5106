#pragma once
// A level's tiles as a plain 3D occupancy grid: which cells hold a tile and what each
// tile's faces allow. The grid entity's step rule is asked here of whole cells, so a level
// can have its face connections derived from the geometry and be checked before a single
// object exists.
#include "game/grid/InputDirections.h"

#include <glm/glm.hpp>

#include <cstddef>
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
    enum class Kind { Mismatch, LeadsNowhere, Unreachable, NoStartingTile };
    Kind kind;
    glm::ivec3 cell{0};
    std::string text;
};

struct CellHash {
    std::size_t operator()(const glm::ivec3& c) const;
};

class LevelGrid {
public:
    TileFaces& Add(glm::ivec3 cell);            // a tile in that cell (kept if already there)
    bool Has(glm::ivec3 cell) const { return m_tiles.count(cell) != 0; }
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
    // to a standable face. The relation is symmetric, so neighbours always agree.
    void DeriveFaces();
    // Lists that disagree with the neighbour they lead to, lists that lead nowhere, and
    // tiles that no sequence of allowed steps from a starting tile reaches.
    std::vector<GridFinding> Validate() const;

private:
    std::unordered_map<glm::ivec3, TileFaces, CellHash> m_tiles;
    std::vector<glm::ivec3> m_order;
};

// "(x, y, z)", as findings name cells.
std::string CellText(glm::ivec3 cell);
