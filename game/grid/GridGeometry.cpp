/*
 * Holds the fixed tables and formulas behind grid steps, as functions without changing state.
 * StepTarget takes its ray from RayStep and its climb-down face from SideFor, and Step uses
 * Reverse to check the arrival face. GridEntity turns the result into a place and a heading with
 * FaceOffset and Heading.
 */
#include "game/grid/GridGeometry.h"

#include "engine/core/Errors.h"
#include "game/grid/DirectionNames.h"

#include <glm/gtc/constants.hpp>

namespace GridGeometry {

// These bounds guard the indexing in Name and RayStep, so a new enumerator needs a wider bound and
// new table entries together.
bool IsValid(InputDirections d) {
    auto v = static_cast<std::int32_t>(d);
    return v >= 0 && v <= 3;
}

bool IsValid(EntityOrientation o) {
    auto v = static_cast<std::int32_t>(o);
    return v >= 0 && v <= 2;
}

const char* Name(InputDirections d) {
    return IsValid(d) ? engine::EnumNames<InputDirections>::values[static_cast<int>(d)].second.data() : "?";
}

const char* Name(EntityOrientation o) {
    return IsValid(o) ? engine::EnumNames<EntityOrientation>::values[static_cast<int>(o)].second.data() : "?";
}

InputDirections Reverse(InputDirections d, const char* parameter) {
    switch (d) {
        case InputDirections::East: return InputDirections::West;
        case InputDirections::North: return InputDirections::South;
        case InputDirections::West: return InputDirections::East;
        case InputDirections::South: return InputDirections::North;
    }
    // Reached only by a value cast from outside the enumerators; the caller chooses the argument
    // name reported.
    throw engine::ArgumentOutOfRange(parameter);
}

glm::ivec3 RayStep(EntityOrientation o, InputDirections d) {
    // Checked before the face, so when both are out of range the error names the direction.
    if (!IsValid(d)) throw engine::ArgumentOutOfRange("inputDirections");
    // Rows: East, North, West, South; columns: OnTile, EastOfTile, SouthOfTile.
    static const glm::ivec3 table[4][3] = {
        {{1, 0, 0}, {0, -1, 0}, {1, 0, 0}},
        {{0, 0, 1}, {0, 0, 1}, {0, 1, 0}},
        {{-1, 0, 0}, {0, 1, 0}, {-1, 0, 0}},
        {{0, 0, -1}, {0, 0, -1}, {0, -1, 0}},
    };
    if (!IsValid(o)) throw engine::ArgumentOutOfRange("myOrientation");
    // West on EastOfTile reads row 2, column 1: (0, 1, 0), up the wall.
    return table[static_cast<int>(d)][static_cast<int>(o)];
}

glm::vec3 FaceOffset(EntityOrientation o) {
    switch (o) {
        case EntityOrientation::OnTile: return {0.0f, 0.5f * tileSize, 0.0f};
        // For a tile centred at (2, 0, 5) this puts the entity at (3, -0.5, 5).
        case EntityOrientation::EastOfTile: return {tileSize, -0.5f * tileSize, 0.0f};
        case EntityOrientation::SouthOfTile: return {0.0f, -0.5f * tileSize, -tileSize};
    }
    throw engine::ArgumentOutOfRange("myOrientation");
}

float Heading(EntityOrientation o, InputDirections d) {
    constexpr float pi = glm::pi<float>();
    switch (o) {
        // A turn of 270 degrees from +z faces -x, back toward the tile; d is not looked at on a
        // side face.
        case EntityOrientation::EastOfTile: return 1.5f * pi;
        case EntityOrientation::SouthOfTile: return 0.0f;
        case EntityOrientation::OnTile:
            switch (d) {
                case InputDirections::East: return 0.5f * pi;
                case InputDirections::North: return 0.0f;
                case InputDirections::West: return 1.5f * pi;
                case InputDirections::South: return pi;
            }
            throw engine::ArgumentOutOfRange("inputDirections");
    }
    throw engine::ArgumentOutOfRange("myOrientation");
}

// Does not check d: a value out of range would give EastOfTile. StepTarget calls it after RayStep
// has refused such values.
EntityOrientation SideFor(InputDirections d) {
    return d == InputDirections::North || d == InputDirections::South ? EntityOrientation::SouthOfTile
                                                                      : EntityOrientation::EastOfTile;
}

}  // namespace GridGeometry
