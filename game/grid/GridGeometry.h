#pragma once
// The geometry of grid steps and the one step rule, shared by the grid entity (which looks
// with rays against the tile layer) and the level builder (which looks at occupied cells to
// derive and check each face's open directions), so the two cannot disagree about where a
// step leads or whether it is allowed.
#include "game/grid/InputDirections.h"

#include <glm/glm.hpp>

#include <array>
#include <concepts>
#include <optional>

namespace GridGeometry {

inline constexpr float tileSize = 1.0f;
inline constexpr int tileLayer = 6;            // the layer named "Tiles"
inline constexpr int tileLayerMask = 1 << tileLayer;

inline constexpr std::array<InputDirections, 4> allDirections{
    InputDirections::East, InputDirections::North, InputDirections::West, InputDirections::South};
inline constexpr std::array<EntityOrientation, 3> allOrientations{
    EntityOrientation::OnTile, EntityOrientation::EastOfTile, EntityOrientation::SouthOfTile};

// East <-> West, North <-> South. Throws engine::ArgumentOutOfRange naming `parameter`.
InputDirections Reverse(InputDirections d, const char* parameter = "inputDirection");

// The unit grid step a ray takes for direction d while on face o: horizontal on the top
// face; on a side face the direction toward the face's tile (and its opposite) means up
// (down) the wall. Throws naming "inputDirections" for d, "myOrientation" for o.
glm::ivec3 RayStep(EntityOrientation o, InputDirections d);

// Where an entity on face o stands relative to its tile's centre, in tiles: on top, or in
// the cell beside the face at the height of the tile's lower edge.
glm::vec3 FaceOffset(EntityOrientation o);

// Heading about the vertical axis in radians (0 faces +z): a side face fixes it (facing the
// tile), the top face takes the step's direction.
float Heading(EntityOrientation o, InputDirections d);

// The side face a vertical move North/South or East/West belongs to.
EntityOrientation SideFor(InputDirections d);

// ---------------------------------------------------------------- the step rule

enum class StepKind { Walk, Mount, ClimbUp, ClimbDown, Dismount };

// A look along the grid from a tile: from the centre of the cell `from` tiles away from the
// tile's centre, along the unit axis `along`, at most `length` world units far.
struct GridLook {
    glm::ivec3 from;
    glm::ivec3 along;
    float length;
};

// What a look finds first: nothing, something on the tile layer that is not a tile (a floor
// turned into a hole), or a tile.
template <class TileRef>
struct Sighting {
    enum What { Nothing, NotATile, Tile } what = Nothing;
    TileRef tile{};
};

// Where a step ends: on a tile (the same one for a climb) and a face of it.
template <class TileRef>
struct GridStep {
    StepKind kind;
    TileRef tile;
    EntityOrientation face;
};

// What is where, as the step rule asks it (the grid entity's rays, the level builder's cells):
//   Sighting<TileRef> Look(TileRef from, GridLook look) const;
//   bool Allows(TileRef tile, EntityOrientation face, InputDirections d) const;   // the face lists d
template <class W>
concept GridWorld = requires(const W& w, typename W::TileRef t, GridLook look, EntityOrientation o, InputDirections d) {
    { w.Look(t, look) } -> std::same_as<Sighting<typename W::TileRef>>;
    { w.Allows(t, o, d) } -> std::same_as<bool>;
};

// Where a step in d from face o of tile `here` leads, whatever the faces list; nullopt when it
// leads nowhere. First a look one tile along the step's ray: a tile there is a walk on the same
// face, anything else there refuses the step. With nothing there the face and direction decide:
// on the top, North and West mount the side of the tile above the empty cell ahead, East and
// South climb down over the edge onto this tile's side; on a side, toward the tile climbs up
// onto its top, away from it (down) dismounts onto the tile below the cell beside the face, and
// along the face (no tile there) leads nowhere. Throws engine::ArgumentOutOfRange naming
// "inputDirections" for d, "myOrientation" for o.
template <GridWorld W>
std::optional<GridStep<typename W::TileRef>> StepTarget(const W& world, typename W::TileRef here, EntityOrientation o,
                                                        InputDirections d) {
    using O = EntityOrientation;
    using D = InputDirections;
    using Seen = Sighting<typename W::TileRef>;
    using Target = GridStep<typename W::TileRef>;
    const glm::ivec3 ray = RayStep(o, d);
    const Seen ahead = world.Look(here, {{0, 0, 0}, ray, tileSize});
    if (ahead.what == Seen::Tile) return Target{StepKind::Walk, ahead.tile, o};
    if (ahead.what == Seen::NotATile) return std::nullopt;
    auto onto = [](const Seen& seen, StepKind kind, O face) -> std::optional<Target> {
        if (seen.what != Seen::Tile) return std::nullopt;
        return Target{kind, seen.tile, face};
    };
    switch (o) {
        case O::OnTile:
            if (d == D::North || d == D::West)
                return onto(world.Look(here, {ray, {0, 1, 0}, tileSize}), StepKind::Mount,
                            d == D::North ? O::SouthOfTile : O::EastOfTile);
            return Target{StepKind::ClimbDown, here, SideFor(d)};
        case O::EastOfTile:
        case O::SouthOfTile: {
            const bool east = o == O::EastOfTile;
            if (d == (east ? D::West : D::North)) return Target{StepKind::ClimbUp, here, O::OnTile};
            if (d != (east ? D::East : D::South)) return std::nullopt;
            // Down from the cell beside the face, a fixed length of one world unit.
            const glm::ivec3 beside = east ? glm::ivec3(1, 0, 0) : glm::ivec3(0, 0, -1);
            return onto(world.Look(here, {beside, {0, -1, 0}, 1.0f}), StepKind::Dismount, O::OnTile);
        }
    }
    return std::nullopt;   // not reached: RayStep refuses an orientation out of range
}

// The step an entity on face o of `here` takes when asked for d: the target, if the face it
// leaves lists d and the face it arrives on lists the reverse of d; otherwise nullopt.
template <GridWorld W>
std::optional<GridStep<typename W::TileRef>> Step(const W& world, typename W::TileRef here, EntityOrientation o,
                                                  InputDirections d) {
    auto target = StepTarget(world, here, o, d);
    if (!target || !world.Allows(here, o, d) || !world.Allows(target->tile, target->face, Reverse(d)))
        return std::nullopt;
    return target;
}

// "East", "OnTile"...; "?" for a value out of range.
const char* Name(InputDirections d);
const char* Name(EntityOrientation o);

bool IsValid(InputDirections d);
bool IsValid(EntityOrientation o);

}  // namespace GridGeometry
