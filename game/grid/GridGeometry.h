#pragma once
// The geometry of grid steps, shared by the grid entity (which casts rays along it) and the
// level builder (which derives each face's open directions from the same table, so the two
// can never disagree about which cell a step reaches).
#include "game/grid/InputDirections.h"

#include <glm/glm.hpp>

#include <array>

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

// "East", "OnTile"...; "?" for a value out of range.
const char* Name(InputDirections d);
const char* Name(EntityOrientation o);

bool IsValid(InputDirections d);
bool IsValid(EntityOrientation o);

}  // namespace GridGeometry
