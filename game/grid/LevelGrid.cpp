/*
 * Keeps a level's tiles as cells with face lists, works out which directions each face opens, and
 * checks the result. Add gives each tile one place number, shared by m_index, m_order and m_faces.
 * CellWorld lets the step rule in GridGeometry look into this grid. Moving groups are handled by
 * copying the grid for each stop and bringing what the copy shows back to home cells. Tiles go in
 * first, then DeriveFaces fills the lists, then Validate reads them without changing anything.
 */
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
    // A disabled face allows nothing, even when its list still holds directions.
    if (!Enabled(o)) return false;
    const auto& list = Directions(o);
    return std::find(list.begin(), list.end(), d) != list.end();
}

// The position of a coordinate matters: (0, 0, 1) gives 1 and (0, 1, 0) gives 0x9E3779B1. The
// unsigned cast wraps negative coordinates in a defined way.
std::size_t CellHash::operator()(const glm::ivec3& c) const {
    std::size_t h = static_cast<std::uint32_t>(c.x);
    h = h * 0x9E3779B1u + static_cast<std::uint32_t>(c.y);
    h = h * 0x9E3779B1u + static_cast<std::uint32_t>(c.z);
    return h;
}

std::string CellText(glm::ivec3 cell) { return fmt::format("({}, {}, {})", cell.x, cell.y, cell.z); }

TileFaces& LevelGrid::Add(glm::ivec3 cell) {
    const auto next = static_cast<std::int32_t>(m_order.size());
    const std::int32_t at = m_index.Insert(cell, next);
    // Insert gives back the place already stored for the cell, or next when the cell is new. With
    // two tiles present, a new cell gets 2 and both containers grow together; adding the first
    // cell again gives 0 and leaves its faces as they were.
    if (at == next) {
        m_order.push_back(cell);
        m_faces.emplace_back();
    }
    return m_faces[static_cast<std::size_t>(at)];
}

const TileFaces* LevelGrid::Find(glm::ivec3 cell) const {
    const std::int32_t at = m_index.Find(cell);
    return at == CellIndex::kNone ? nullptr : &m_faces[static_cast<std::size_t>(at)];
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
    // Only tiles count as filling the cell in front. Face lists play no part, so derivation can
    // ask this while the lists are still being filled.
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
        // Needs a cell that holds a tile, as Find's result is used without a null test; the cells
        // that Look reports meet this.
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

// Rebuilds each list not set by hand from occupancy and enabled flags alone. StepTarget and
// IsStandable ignore the lists, so the order in which tiles are visited does not change the
// result.
void LevelGrid::DeriveHere() {
    m_index.Compact();
    for (std::size_t i = 0; i < m_order.size(); ++i) {
        const glm::ivec3 cell = m_order[i];
        TileFaces& tile = m_faces[i];
        for (EntityOrientation o : GridGeometry::allOrientations) {
            if (tile.IsExplicit(o)) continue;
            auto& list = tile.Directions(o);
            // Cleared before the standable test, so a blocked face ends up with an empty list and
            // not with old entries.
            list.clear();
            if (!IsStandable({cell, o})) continue;
            for (InputDirections d : GridGeometry::allDirections) {
                auto target = StepTarget({cell, o}, d);
                // Only the target's standability counts, not its list. A target face set by hand
                // may therefore lack the way back, which Validate can report as a mismatch.
                if (target && IsStandable(*target)) list.push_back(d);
            }
        }
    }
}

// All staying tiles go in before any lifted one, so a group may move into cells it leaves itself:
// tiles at x 0 and 1 shifted by 1 land on 1 and 2 without a clash. A group must name each tile
// once, since a repeat would land on its own copy and give nullopt.
std::optional<LevelGrid::Arrangement> LevelGrid::Moved(const MovingGroup& group, glm::ivec3 offset) const {
    Arrangement a;
    // The tiles that stay, in their order, then the lifted ones in the group's.
    std::vector<std::pair<glm::ivec3, const TileFaces*>> lifted;
    for (const glm::ivec3& cell : group.cells)
        if (const TileFaces* faces = Find(cell)) lifted.emplace_back(cell, faces);
    for (std::size_t i = 0; i < m_order.size(); ++i)
        if (std::none_of(lifted.begin(), lifted.end(), [&](const auto& l) { return l.first == m_order[i]; }))
            a.grid.Add(m_order[i]) = m_faces[i];
    for (auto& [cell, faces] : lifted) {
        const glm::ivec3 to = cell + offset;
        if (a.grid.Has(to)) return std::nullopt;
        a.grid.Add(to) = *faces;
        a.home[to] = cell;
        a.placed[cell] = to;
    }
    a.grid.m_index.Compact();
    return a;
}

// One group moves at a time, so the count is the sum of the stops and not their product: groups
// with 2 and 3 other stops give at most 5 arrangements. Stops where a tile would collide are
// dropped here without a finding, and a stop equal to home is skipped because the callers handle
// home themselves.
std::vector<LevelGrid::Arrangement> LevelGrid::MovedArrangements(const std::vector<MovingGroup>& groups) const {
    std::vector<Arrangement> out;
    for (const MovingGroup& group : groups)
        for (const glm::ivec3& offset : group.offsets)
            if (offset != glm::ivec3(0))
                if (auto a = Moved(group, offset)) out.push_back(std::move(*a));
    return out;
}

void LevelGrid::DeriveFaces(const std::vector<MovingGroup>& groups) {
    // Home is derived first, because its lists are the base that directions from the other stops
    // are added to.
    DeriveHere();
    if (groups.empty()) return;
    for (Arrangement& a : MovedArrangements(groups)) {
        a.grid.DeriveHere();
        for (std::size_t i = 0; i < a.grid.m_order.size(); ++i) {
            // Each tile of a copy comes from a tile of this grid, so the home lookup finds one.
            TileFaces& mine = *Find(a.HomeOf(a.grid.m_order[i]));
            const TileFaces& there = a.grid.m_faces[i];
            for (EntityOrientation o : GridGeometry::allOrientations) {
                if (mine.IsExplicit(o)) continue;
                auto& list = mine.Directions(o);
                for (InputDirections d : there.Directions(o))
                    if (std::find(list.begin(), list.end(), d) == list.end()) list.push_back(d);
            }
        }
    }
    // The same order as a single derivation writes.
    auto rank = [](InputDirections d) {
        return std::find(GridGeometry::allDirections.begin(), GridGeometry::allDirections.end(), d) -
               GridGeometry::allDirections.begin();
    };
    // Merged directions were appended at the end, so the lists may be out of order. Without groups
    // the early return leaves them as DeriveHere wrote them, already in allDirections order.
    for (TileFaces& tile : m_faces)
        for (EntityOrientation o : GridGeometry::allOrientations)
            if (!tile.IsExplicit(o))
                std::sort(tile.Directions(o).begin(), tile.Directions(o).end(),
                          [&](InputDirections a, InputDirections b) { return rank(a) < rank(b); });
}

namespace {

// A listed direction that fails, keyed by the home cell of its tile so that findings from
// different arrangements can be matched.
using ListKey = std::tuple<int, int, int, int, int, int>;   // home cell, face, direction, kind

ListKey KeyOf(glm::ivec3 home, EntityOrientation o, InputDirections d, GridFinding::Kind kind) {
    return {home.x, home.y, home.z, static_cast<int>(o), static_cast<int>(d), static_cast<int>(kind)};
}

}  // namespace

std::vector<GridFinding> LevelGrid::Validate(const std::vector<MovingGroup>& groups) const {
    // Arrangement 0 is home: this grid itself, not a copy.
    const std::vector<Arrangement> moved = MovedArrangements(groups);
    // With three moved copies count is 4: k 0 is this grid, and k 1 to 3 pick moved[0] to
    // moved[2].
    const std::size_t count = moved.size() + 1;
    auto gridOf = [&](std::size_t k) -> const LevelGrid& { return k == 0 ? *this : moved[k - 1].grid; };
    auto homeOf = [&](std::size_t k, glm::ivec3 cell) { return k == 0 ? cell : moved[k - 1].HomeOf(cell); };
    auto cellOf = [&](std::size_t k, glm::ivec3 home) { return k == 0 ? home : moved[k - 1].CellOf(home); };

    // Face lists: what fails at home, kept only if it fails in every arrangement.
    std::vector<std::pair<ListKey, GridFinding>> atHome;
    std::vector<std::set<ListKey>> failing(count);
    for (std::size_t k = 0; k < count; ++k) {
        const LevelGrid& grid = gridOf(k);
        for (std::size_t i = 0; i < grid.m_order.size(); ++i) {
            const glm::ivec3 cell = grid.m_order[i];
            const TileFaces& tile = grid.m_faces[i];
            for (EntityOrientation o : GridGeometry::allOrientations) {
                if (!tile.Enabled(o)) continue;
                for (InputDirections d : tile.Directions(o)) {
                    auto target = grid.StepTarget({cell, o}, d);
                    std::optional<GridFinding> finding;
                    if (!target) {
                        finding = GridFinding{GridFinding::Kind::LeadsNowhere, cell,
                                              fmt::format("tile {} {} lists {}, but a step that way finds no tile",
                                                          CellText(cell), Name(o), Name(d))};
                    } else if (const InputDirections back = GridGeometry::Reverse(d);
                               !grid.Find(target->cell)->Allows(target->face, back)) {
                        // Also taken when the target face is disabled, as Allows is false for it
                        // whatever it lists.
                        finding = GridFinding{GridFinding::Kind::Mismatch, cell,
                                              fmt::format("tile {} {} lists {} toward tile {} {}, which does not list {}",
                                                          CellText(cell), Name(o), Name(d), CellText(target->cell),
                                                          Name(target->face), Name(back))};
                    }
                    if (!finding) continue;
                    const ListKey key = KeyOf(homeOf(k, cell), o, d, finding->kind);
                    failing[k].insert(key);
                    if (k == 0) atHome.emplace_back(key, std::move(*finding));
                }
            }
        }
    }
    std::vector<GridFinding> findings;
    for (auto& [key, finding] : atHome) {
        const ListKey& listed = key;   // clang 14 cannot capture a structured binding
        // Say a ledge lists East toward a platform that is elsewhere at home. The key is in
        // failing[0] but not in the set for the stop where the platform meets the ledge, so the
        // finding is dropped. Without groups count is 1 and all home findings stay.
        if (std::all_of(failing.begin(), failing.end(), [&](const std::set<ListKey>& f) { return f.count(listed) != 0; }))
            findings.push_back(std::move(finding));
    }

    // Reachability: every place an entity can get to from the top of a starting tile, by steps
    // and by riding a group to another of its stops. Places are named by home cells.
    // Per home tile (its place in m_order) and arrangement, one bit per face.
    auto placeOf = [&](glm::ivec3 home) { return static_cast<std::size_t>(m_index.Find(home)); };
    // The byte index is tile place times count plus k: with count 3, tile 2 in arrangement 1 uses
    // byte 7, and its faces are the bits 1, 2 and 4.
    std::vector<std::uint8_t> seen(m_order.size() * count, 0);
    std::deque<std::tuple<glm::ivec3, EntityOrientation, std::size_t>> open;
    auto visit = [&](glm::ivec3 home, EntityOrientation face, std::size_t k) {
        std::uint8_t& faces = seen[placeOf(home) * count + k];
        const auto bit = static_cast<std::uint8_t>(1u << static_cast<int>(face));
        // Marking a state as it enters the queue lets it in once at most, which bounds the search.
        if (faces & bit) return;
        faces |= bit;
        open.emplace_back(home, face, k);
    };
    for (std::size_t i = 0; i < m_order.size(); ++i)
        if (m_faces[i].isStartingTile) visit(m_order[i], EntityOrientation::OnTile, 0);
    // Returns early, as without a start every tile would be listed as unreachable.
    if (open.empty()) {
        findings.push_back({GridFinding::Kind::NoStartingTile, {}, "the level has no starting tile"});
        return findings;
    }
    std::vector<bool> reached(m_order.size(), false);
    while (!open.empty()) {
        auto [home, face, k] = open.front();
        open.pop_front();
        reached[placeOf(home)] = true;
        const LevelGrid& grid = gridOf(k);
        const GridPlace p{cellOf(k, home), face};
        for (InputDirections d : GridGeometry::allDirections) {
            // Allows heeds the face lists, which StepTarget does not; passing it first also means
            // StepTarget has a value to dereference.
            if (!grid.Allows(p, d)) continue;
            const GridPlace target = *grid.StepTarget(p, d);
            visit(homeOf(k, target.cell), target.face, k);
        }
        // The entity keeps its tile and face while the arrangement changes: on a carried tile it
        // rides, on a staying tile it waits for a platform. The face must be standable there too,
        // so a change that would put a tile into the entity's cell is not taken.
        for (std::size_t other = 0; other < count; ++other)
            if (other != k && gridOf(other).IsStandable({cellOf(other, home), face})) visit(home, face, other);
    }
    for (std::size_t i = 0; i < m_order.size(); ++i)
        if (!reached[i])
            findings.push_back({GridFinding::Kind::Unreachable, m_order[i],
                                fmt::format("tile {} cannot be reached from a starting tile", CellText(m_order[i]))});
    return findings;
}
