// Tile: face permissions and the occupant list.
#include "game/grid/Tile.h"

#include "engine/content/Fields.h"
#include "engine/core/Engine.h"

#include <gtest/gtest.h>

namespace {

using D = InputDirections;
using O = EntityOrientation;
using engine::Json;

// Sets a tile's authored fields the way a scene file does.
class NoReferences final : public engine::ReadContext {
public:
    engine::Object* ResolveReference(const std::string&) override { Fail("no references here"); }
};

void Author(Tile& tile, const char* fields) {
    NoReferences ctx;
    engine::ReadFields(tile, Json::parse(fields), ctx);
}

struct PermissionCase {
    const char* name;
    const char* fields;
    O orientation;
    D direction;
    bool allowed;
};

class TilePermissions : public ::testing::TestWithParam<PermissionCase> {
protected:
    engine::Engine engine;
};

TEST_P(TilePermissions, FaceMustBeEnabledAndListTheDirection) {
    const PermissionCase& c = GetParam();
    Tile& tile = engine.CreateObject("tile").AddComponent<Tile>();
    Author(tile, c.fields);
    EXPECT_EQ(tile.IsDirectionValid(c.orientation, c.direction), c.allowed);
}

INSTANTIATE_TEST_SUITE_P(
    Grid, TilePermissions,
    ::testing::Values(
        PermissionCase{"DefaultTop", "{}", O::OnTile, D::East, false},
        PermissionCase{"DefaultEast", "{}", O::EastOfTile, D::West, false},
        PermissionCase{"DefaultSouth", "{}", O::SouthOfTile, D::North, false},
        PermissionCase{"TopListed", R"({"m_topDirections": ["East"]})", O::OnTile, D::East, true},
        PermissionCase{"TopOtherDirection", R"({"m_topDirections": ["East"]})", O::OnTile, D::West, false},
        PermissionCase{"TopDisabled", R"({"m_topEnabled": false, "m_topDirections": ["East"]})", O::OnTile, D::East, false},
        // Each orientation reads its own face only.
        PermissionCase{"TopListNotEast", R"({"m_topDirections": ["East"]})", O::EastOfTile, D::East, false},
        PermissionCase{"EastListed", R"({"m_rightDirections": ["West"]})", O::EastOfTile, D::West, true},
        PermissionCase{"EastDisabled", R"({"m_rightEnabled": false, "m_rightDirections": ["West"]})", O::EastOfTile,
                       D::West, false},
        PermissionCase{"SouthListed", R"({"m_backDirections": ["North"]})", O::SouthOfTile, D::North, true},
        PermissionCase{"SouthDisabled", R"({"m_backEnabled": false, "m_backDirections": ["North"]})", O::SouthOfTile,
                       D::North, false},
        PermissionCase{"OrientationOutOfRange", R"({"m_topDirections": ["East"], "m_rightDirections": ["East"],
                       "m_backDirections": ["East"]})", static_cast<O>(3), D::East, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TileTest, OccupantsAreListedInArrivalOrderWithDuplicates) {
    engine::Engine engine;
    Tile& tile = engine.CreateObject("tile").AddComponent<Tile>();
    engine::GameObject& a = engine.CreateObject("a");
    engine::GameObject& b = engine.CreateObject("b");
    tile.AddObject(&a);
    tile.AddObject(&b);
    tile.AddObject(&a);
    tile.RemoveObject(&a);   // the first occurrence only
    ASSERT_EQ(tile.GetObjectsOnTile().size(), 2u);
    EXPECT_EQ(tile.GetObjectsOnTile()[0].get(), &b);
    EXPECT_EQ(tile.GetObjectsOnTile()[1].get(), &a);
    tile.RemoveObject(&engine.CreateObject("stranger"));   // absent: nothing happens
    EXPECT_EQ(tile.GetObjectsOnTile().size(), 2u);
}

}  // namespace
