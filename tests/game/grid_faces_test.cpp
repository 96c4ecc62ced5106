// Face derivation and the level validator on small hand-made grids.
#include "game/grid/GridGeometry.h"
#include "game/grid/LevelGrid.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using D = InputDirections;
using O = EntityOrientation;
using Dirs = std::vector<D>;

LevelGrid Derived(std::initializer_list<glm::ivec3> cells) {
    LevelGrid grid;
    for (auto c : cells) grid.Add(c);
    grid.DeriveFaces();
    return grid;
}

Dirs Faces(const LevelGrid& grid, glm::ivec3 cell, O face) { return grid.Find(cell)->Directions(face); }

int Count(const std::vector<GridFinding>& findings, GridFinding::Kind kind) {
    int n = 0;
    for (auto& f : findings) n += f.kind == kind;
    return n;
}

struct FaceCase {
    const char* name;
    std::vector<glm::ivec3> cells;
    glm::ivec3 cell;
    O face;
    Dirs expected;
    friend void PrintTo(const FaceCase& c, std::ostream* os) { *os << c.name; }
};

class DerivedFaces : public ::testing::TestWithParam<FaceCase> {};

TEST_P(DerivedFaces, OpenExactlyWhereAStepLeads) {
    const FaceCase& c = GetParam();
    LevelGrid grid;
    for (auto cell : c.cells) grid.Add(cell);
    grid.DeriveFaces();
    EXPECT_EQ(Faces(grid, c.cell, c.face), c.expected);
}

// A = (0,0,0) throughout; directions come out in East, North, West, South order.
INSTANTIATE_TEST_SUITE_P(
    Grid, DerivedFaces,
    ::testing::Values(
        // Two floor tiles side by side: walk between them, climb down over the free edges.
        FaceCase{"FloorWestTop", {{0, 0, 0}, {1, 0, 0}}, {0, 0, 0}, O::OnTile, {D::East, D::South}},
        FaceCase{"FloorEastTop", {{0, 0, 0}, {1, 0, 0}}, {1, 0, 0}, O::OnTile, {D::East, D::West, D::South}},
        // An east face with a tile in front of it cannot be held.
        FaceCase{"FloorWestEastFaceCovered", {{0, 0, 0}, {1, 0, 0}}, {0, 0, 0}, O::EastOfTile, {}},
        // Along the south faces, and up onto the top.
        FaceCase{"FloorWestSouthFace", {{0, 0, 0}, {1, 0, 0}}, {0, 0, 0}, O::SouthOfTile, {D::East, D::North}},
        FaceCase{"FloorEastEastFace", {{0, 0, 0}, {1, 0, 0}}, {1, 0, 0}, O::EastOfTile, {D::West}},
        // The neighbour's top is covered: the walk is refused and nothing else is tried.
        FaceCase{"CoveredNeighbour", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, {0, 0, 0}, O::OnTile, {D::South}},
        // Covered top: nothing at all.
        FaceCase{"CoveredTop", {{0, 0, 0}, {0, 1, 0}}, {0, 0, 0}, O::OnTile, {}},
        // Mount North onto the south face of the tile above the gap, and back down.
        FaceCase{"MountNorth", {{0, 0, 0}, {0, 1, 1}}, {0, 0, 0}, O::OnTile, {D::East, D::North, D::South}},
        FaceCase{"MountNorthWall", {{0, 0, 0}, {0, 1, 1}}, {0, 1, 1}, O::SouthOfTile, {D::North, D::South}},
        // Mount West onto an east face.
        FaceCase{"MountWest", {{0, 0, 0}, {-1, 1, 0}}, {0, 0, 0}, O::OnTile, {D::East, D::West, D::South}},
        FaceCase{"MountWestWall", {{0, 0, 0}, {-1, 1, 0}}, {-1, 1, 0}, O::EastOfTile, {D::East, D::West}},
        // No mount toward East or South: tiles have no west or north faces; the edge is a
        // climb down instead.
        FaceCase{"NoMountEast", {{0, 0, 0}, {1, 1, 0}}, {0, 0, 0}, O::OnTile, {D::East, D::South}},
        // A wall of two: up along the south faces.
        FaceCase{"WallBottom", {{0, 0, 0}, {0, 1, 1}, {0, 2, 1}}, {0, 1, 1}, O::SouthOfTile, {D::North, D::South}},
        FaceCase{"WallTop", {{0, 0, 0}, {0, 1, 1}, {0, 2, 1}}, {0, 2, 1}, O::SouthOfTile, {D::North, D::South}},
        FaceCase{"WallBottomTopCovered", {{0, 0, 0}, {0, 1, 1}, {0, 2, 1}}, {0, 1, 1}, O::OnTile, {}},
        // A ledge: from the east face down onto the floor beside and below.
        FaceCase{"Ledge", {{0, 1, 0}, {1, 0, 0}}, {0, 1, 0}, O::EastOfTile, {D::East, D::West}},
        FaceCase{"LedgeFloor", {{0, 1, 0}, {1, 0, 0}}, {1, 0, 0}, O::OnTile, {D::East, D::West, D::South}},
        // A wall standing on the floor below it: the walk down the face hits the floor
        // tile, whose east face is covered, so the entity cannot get off the wall there.
        FaceCase{"WallOnFloor", {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}, {0, 1, 0}, O::EastOfTile, {D::West}},
        FaceCase{"SingleSouthFace", {{0, 0, 0}}, {0, 0, 0}, O::SouthOfTile, {D::North}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DerivedFacesTest, DisabledFaceGetsNothingAndNeighboursDoNotLeadThere) {
    LevelGrid grid;
    grid.Add({0, 0, 0});
    grid.Add({1, 0, 0}).topEnabled = false;
    grid.DeriveFaces();
    EXPECT_EQ(Faces(grid, {1, 0, 0}, O::OnTile), Dirs{});
    EXPECT_EQ(Faces(grid, {0, 0, 0}, O::OnTile), (Dirs{D::South}));
}

TEST(DerivedFacesTest, ExplicitFaceIsKept) {
    LevelGrid grid;
    grid.Add({0, 0, 0});
    TileFaces& b = grid.Add({1, 0, 0});
    b.topDirections = {D::North};
    b.topExplicit = true;
    grid.DeriveFaces();
    EXPECT_EQ(Faces(grid, {1, 0, 0}, O::OnTile), Dirs{D::North});
    EXPECT_EQ(Faces(grid, {1, 0, 0}, O::SouthOfTile), (Dirs{D::North, D::West}));   // still derived
}

// The derived relation must be symmetric on any geometry, or the validator would find
// disagreements in levels nobody touched by hand.
TEST(DerivedFacesTest, RandomGridsDeriveWithoutDisagreements) {
    std::mt19937 random(7);
    for (int round = 0; round < 300; ++round) {
        LevelGrid grid;
        for (int x = 0; x < 4; ++x)
            for (int y = 0; y < 3; ++y)
                for (int z = 0; z < 4; ++z)
                    if (random() % 3 == 0) grid.Add({x, y, z});
        grid.DeriveFaces();
        for (auto& f : grid.Validate()) {
            ASSERT_NE(f.kind, GridFinding::Kind::Mismatch) << "round " << round << ": " << f.text;
            ASSERT_NE(f.kind, GridFinding::Kind::LeadsNowhere) << "round " << round << ": " << f.text;
        }
    }
}

TEST(ValidatorTest, ReportsAListTheNeighbourDoesNotReturn) {
    LevelGrid grid = Derived({{0, 0, 0}, {1, 0, 0}});
    grid.Find({0, 0, 0})->isStartingTile = true;
    grid.Find({1, 0, 0})->topDirections = {D::East, D::South};   // West dropped by hand
    auto findings = grid.Validate();
    ASSERT_EQ(Count(findings, GridFinding::Kind::Mismatch), 1);
    EXPECT_EQ(findings[0].text,
              "tile (0, 0, 0) OnTile lists East toward tile (1, 0, 0) OnTile, which does not list West");
    EXPECT_EQ(findings[0].cell, glm::ivec3(0, 0, 0));
}

TEST(ValidatorTest, ReportsAListThatLeadsNowhere) {
    LevelGrid grid = Derived({{0, 0, 0}});
    grid.Find({0, 0, 0})->isStartingTile = true;
    grid.Find({0, 0, 0})->topDirections.push_back(D::North);
    auto findings = grid.Validate();
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].kind, GridFinding::Kind::LeadsNowhere);
    EXPECT_EQ(findings[0].text, "tile (0, 0, 0) OnTile lists North, but a step that way finds no tile");
}

TEST(ValidatorTest, DisabledFaceOfTheNeighbourIsADisagreement) {
    LevelGrid grid = Derived({{0, 0, 0}, {1, 0, 0}});
    grid.Find({0, 0, 0})->isStartingTile = true;
    grid.Find({1, 0, 0})->topEnabled = false;   // lists kept, face switched off afterwards
    auto findings = grid.Validate();
    // A's walk East, and B's own east and south faces that climb up onto it.
    EXPECT_EQ(Count(findings, GridFinding::Kind::Mismatch), 3);
}

TEST(ValidatorTest, ReportsTilesNoStepReaches) {
    // B stands two cells away across a gap. C is buried under the start, but its east face
    // is reached by walking down the start's east face.
    LevelGrid grid = Derived({{0, 0, 0}, {0, -1, 0}, {3, 0, 0}});
    grid.Find({0, 0, 0})->isStartingTile = true;
    auto findings = grid.Validate();
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].kind, GridFinding::Kind::Unreachable);
    EXPECT_EQ(findings[0].cell, glm::ivec3(3, 0, 0));
    EXPECT_EQ(findings[0].text, "tile (3, 0, 0) cannot be reached from a starting tile");
}

TEST(ValidatorTest, ReportsALevelWithoutStartingTile) {
    auto findings = Derived({{0, 0, 0}}).Validate();
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].kind, GridFinding::Kind::NoStartingTile);
}

}  // namespace
