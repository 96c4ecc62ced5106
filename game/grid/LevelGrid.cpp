#include "game/grid/LevelGrid.h"

#include "game/grid/GridGeometry.h"

#include <fmt/format.h>

#include <algorithm>
#include <deque>
#include <set>
#include <tuple>
#include <utility>

using GridGeometry::Name;

bool TileFaces::Enabled(EntityOrientation o) const {
    switch (o) {
        case EntityOrientation::OnTile: return topEnabled;
        case EntityOrientation::EastOfTile: return rightEnabled;
        case EntityOrientation::SouthOfTile: return backEnabled;
    }
    return false;
}

const std::vector<InputDirections>& TileFaces::Directions(EntityOrientation o) const {
    switch (o) {
        case EntityOrientation::EastOfTile: return rightDirections;
        case EntityOrientation::SouthOfTile: return backDirections;
        default: return topDirections;
    }
}

std::vector<InputDirections>& TileFaces::Directions(EntityOrientation o) {
    return const_cast<std::vector<InputDirections>&>(std::as_const(*this).Directions(o));
}

bool TileFaces::IsExplicit(EntityOrientation o) const {
    switch (o) {
        case EntityOrientation::OnTile: return topExplicit;
        case EntityOrientation::EastOfTile: return rightExplicit;
        case EntityOrientation::SouthOfTile: return backExplicit;
    }
    return false;
}

bool TileFaces::Allows(EntityOrientation o, InputDirections d) const {
    if (!Enabled(o)) return false;
    const auto& list = Directions(o);
    return std::find(list.begin(), list.end(), d) != list.end();
}

std::size_t CellHash::operator()(const glm::ivec3& c) const {
    std::size_t h = static_cast<std::uint32_t>(c.x);
    h = h * 0x9E3779B1u + static_cast<std::uint32_t>(c.y);
    h = h * 0x9E3779B1u + static_cast<std::uint32_t>(c.z);
    return h;
}

std::string CellText(glm::ivec3 cell) { return fmt::format("({}, {}, {})", cell.x, cell.y, cell.z); }

TileFaces& LevelGrid::Add(glm::ivec3 cell) {
    auto [it, added] = m_tiles.try_emplace(cell);
    if (added) m_order.push_back(cell);
    return it->second;
}

const TileFaces* LevelGrid::Find(glm::ivec3 cell) const {
    auto it = m_tiles.find(cell);
    return it == m_tiles.end() ? nullptr : &it->second;
}

TileFaces* LevelGrid::Find(glm::ivec3 cell) {
    return const_cast<TileFaces*>(std::as_const(*this).Find(cell));
}

glm::ivec3 LevelGrid::StandingCell(GridPlace p) {
    // The entity's feet are at the face offset; its body fills the cell above its feet.
    return p.cell + glm::ivec3(glm::round(GridGeometry::FaceOffset(p.face) + glm::vec3(0.0f, 0.5f, 0.0f)));
}

bool LevelGrid::IsStandable(GridPlace p) const {
    const TileFaces* tile = Find(p.cell);
    return tile && tile->Enabled(p.face) && !Has(StandingCell(p));
}

namespace {

// What is where on the grid: a look finds the tile in the cell it ends in (every look is one
// tile long and starts at a cell's centre, so it reaches exactly the next cell).
struct CellWorld {
    using TileRef = glm::ivec3;
    const LevelGrid& grid;
    GridGeometry::Sighting<glm::ivec3> Look(glm::ivec3 from, GridGeometry::GridLook look) const {
        const glm::ivec3 cell = from + look.from + look.along;
        if (!grid.Has(cell)) return {};
        return {GridGeometry::Sighting<glm::ivec3>::Tile, cell};
    }
    bool Allows(glm::ivec3 cell, EntityOrientation face, InputDirections d) const {
        return grid.Find(cell)->Allows(face, d);
    }
};

}  // namespace

std::optional<GridPlace> LevelGrid::StepTarget(GridPlace p, InputDirections d) const {
    auto step = GridGeometry::StepTarget(CellWorld{*this}, p.cell, p.face, d);
    if (!step) return std::nullopt;
    return GridPlace{step->tile, step->face};
}

bool LevelGrid::Allows(GridPlace p, InputDirections d) const {
    return GridGeometry::Step(CellWorld{*this}, p.cell, p.face, d).has_value();
}

void LevelGrid::DeriveFaces() {
    for (const glm::ivec3& cell : m_order) {
        TileFaces& tile = m_tiles.at(cell);
        for (EntityOrientation o : GridGeometry::allOrientations) {
            if (tile.IsExplicit(o)) continue;
            auto& list = tile.Directions(o);
            list.clear();
            if (!IsStandable({cell, o})) continue;
            for (InputDirections d : GridGeometry::allDirections) {
                auto target = StepTarget({cell, o}, d);
                if (target && IsStandable(*target)) list.push_back(d);
            }
        }
    }
}

std::vector<GridFinding> LevelGrid::Validate() const {
    std::vector<GridFinding> findings;
    for (const glm::ivec3& cell : m_order) {
        const TileFaces& tile = m_tiles.at(cell);
        for (EntityOrientation o : GridGeometry::allOrientations) {
            if (!tile.Enabled(o)) continue;
            for (InputDirections d : tile.Directions(o)) {
                auto target = StepTarget({cell, o}, d);
                if (!target) {
                    findings.push_back({GridFinding::Kind::LeadsNowhere, cell,
                                        fmt::format("tile {} {} lists {}, but a step that way finds no tile",
                                                    CellText(cell), Name(o), Name(d))});
                    continue;
                }
                const InputDirections back = GridGeometry::Reverse(d);
                if (!m_tiles.at(target->cell).Allows(target->face, back))
                    findings.push_back({GridFinding::Kind::Mismatch, cell,
                                        fmt::format("tile {} {} lists {} toward tile {} {}, which does not list {}",
                                                    CellText(cell), Name(o), Name(d), CellText(target->cell),
                                                    Name(target->face), Name(back))});
            }
        }
    }

    // Reachability: every place an entity can get to from the top of a starting tile.
    auto key = [](GridPlace p) { return std::tuple(p.cell.x, p.cell.y, p.cell.z, static_cast<int>(p.face)); };
    std::set<std::tuple<int, int, int, int>> seen;
    std::deque<GridPlace> open;
    for (const glm::ivec3& cell : m_order)
        if (m_tiles.at(cell).isStartingTile) {
            GridPlace start{cell, EntityOrientation::OnTile};
            if (seen.insert(key(start)).second) open.push_back(start);
        }
    if (open.empty()) {
        findings.push_back({GridFinding::Kind::NoStartingTile, {}, "the level has no starting tile"});
        return findings;
    }
    std::unordered_map<glm::ivec3, bool, CellHash> reached;
    while (!open.empty()) {
        GridPlace p = open.front();
        open.pop_front();
        reached[p.cell] = true;
        for (InputDirections d : GridGeometry::allDirections) {
            if (!Allows(p, d)) continue;
            GridPlace target = *StepTarget(p, d);
            if (seen.insert(key(target)).second) open.push_back(target);
        }
    }
    for (const glm::ivec3& cell : m_order)
        if (!reached.count(cell))
            findings.push_back({GridFinding::Kind::Unreachable, cell,
                                fmt::format("tile {} cannot be reached from a starting tile", CellText(cell))});
    return findings;
}
