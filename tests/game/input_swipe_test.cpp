// The drag-to-direction tables, one table of drags per face.
#include "game/input/SwipeMapping.h"

#include "engine/core/Errors.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <optional>
#include <vector>

namespace {

using D = InputDirections;
constexpr float T = 50.0f;

struct Drag {
    float dx, dy;
    std::optional<D> expected;
};

std::string Name(std::optional<D> d) { return d ? std::to_string(static_cast<int>(*d)) : "none"; }

void ExpectTable(EntityOrientation face, const std::vector<Drag>& table) {
    for (const auto& drag : table) {
        auto got = SwipeToDirection({drag.dx, drag.dy}, face, T);
        EXPECT_EQ(got, drag.expected) << fmt::format("face {} drag ({}, {}): got {}, expected {}",
                                                     static_cast<int>(face), drag.dx, drag.dy, Name(got),
                                                     Name(drag.expected));
    }
}

}  // namespace

TEST(SwipeMapping, TopFaceCountsOnlyDiagonals) {
    ExpectTable(EntityOrientation::OnTile, {
        {60, 60, D::North},
        {60, -60, D::East},
        {-60, 60, D::West},
        {-60, -60, D::South},
        {50, 50, D::North},       // the threshold itself counts
        {-50, -50, D::South},
        {50, 0, std::nullopt},    // long enough to be a swipe, but straight
        {0, -80, std::nullopt},
        {200, 49, std::nullopt},  // one component inside the band
        {40, 40, std::nullopt},   // 56.6 long, both components inside the band
    });
}

TEST(SwipeMapping, EastFace) {
    ExpectTable(EntityOrientation::EastOfTile, {
        {60, -60, D::East},
        {60, 60, D::North},
        {60, 0, D::North},
        {60, 50, D::North},       // dy == T is inside the band for the straight row
        {-60, -60, D::South},
        {-60, 60, D::West},
        {-60, 0, D::South},
        {0, 60, D::West},         // straight up climbs the wall
        {0, -60, D::East},        // straight down climbs down
        {49, -60, D::East},
        {40, 40, std::nullopt},
    });
}

TEST(SwipeMapping, SouthFace) {
    ExpectTable(EntityOrientation::SouthOfTile, {
        {60, -60, D::East},
        {60, 60, D::North},
        {60, 0, D::East},
        {-60, -60, D::South},
        {-60, 60, D::West},
        {-60, 0, D::West},
        {-60, -50, D::West},
        {0, 60, D::North},        // straight up climbs the wall
        {0, -60, D::South},
        {-49, 60, D::North},
        {40, -40, std::nullopt},
    });
}

TEST(SwipeMapping, OrientationOutsideTheEnumIsRefused) {
    EXPECT_THROW(SwipeToDirection({60, 60}, static_cast<EntityOrientation>(3), T), engine::ArgumentOutOfRange);
}
