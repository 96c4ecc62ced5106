/*
 * Gives each grid direction and face its text by specialising engine::EnumNames, for lookups such
 * as GridGeometry::Name.
 */
#pragma once
// Content files name grid directions and orientations by their enumerator names.
#include "engine/core/Reflect.h"
#include "game/grid/InputDirections.h"

#include <string_view>
#include <utility>

template <>
struct engine::EnumNames<InputDirections> {
    // GridGeometry::Name uses the enumerator's value as the index here and returns the text's
    // data() as a C string, so keep the pairs in value order and the texts null-terminated.
    static constexpr std::pair<InputDirections, std::string_view> values[] = {
        {InputDirections::East, "East"},
        {InputDirections::North, "North"},
        {InputDirections::West, "West"},
        {InputDirections::South, "South"},
    };
};

template <>
struct engine::EnumNames<EntityOrientation> {
    static constexpr std::pair<EntityOrientation, std::string_view> values[] = {
        {EntityOrientation::OnTile, "OnTile"},
        {EntityOrientation::EastOfTile, "EastOfTile"},
        {EntityOrientation::SouthOfTile, "SouthOfTile"},
    };
};
