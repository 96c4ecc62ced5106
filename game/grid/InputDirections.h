#pragma once
#include <cstdint>

// Grid directions: world +x, +z, -x, -z (y is up).
enum class InputDirections : std::int32_t { East = 0, North = 1, West = 2, South = 3 };

// The face of its current tile an entity is on: top, east face, south face.
enum class EntityOrientation : std::int32_t { OnTile = 0, EastOfTile = 1, SouthOfTile = 2 };
