// Level sources that place level objects: faces derived at every stop of a platform, tiles
// made from a template, and what the validator says of platforms, lava, levers and checkpoints.
#include "engine/content/ContentPath.h"
#include "game/grid/LevelSource.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::Json;

// The tests write each level inline as JSON; reading it here under one fixed path spares them a
// file on disk.
LevelSource ReadObjects(const std::string& text) { return ReadLevelSource(Json::parse(text), "assets/levels/test.json"); }

// Keeps the order of Findings(). Tests compare the whole list, so an extra or reordered finding
// fails them just as a missing one does.
std::vector<std::string> Texts(const LevelSource& level) {
    std::vector<std::string> out;
    for (const GridFinding& f : level.Findings()) out.push_back(f.text);
    return out;
}

// Looks a tile up by the id derived from its home cell, then returns the fields of its Tile
// component. The result refers into the document, so it must not outlive the level that owns it.
const Json& ObjectTileFields(const Json& document, glm::ivec3 cell) {
    for (const Json& o : document["objects"])
        if (o.value("id", "") == TileId(cell))
            for (const Json& c : o["components"])
                if (c["type"] == "Tile") return c["fields"];
    // Reached both when no object has the cell's id and when that object carries no Tile
    // component.
    throw std::runtime_error("no tile");
}

// A gap at x = 2 that a one-tile platform at (2, 0, 1) closes when it moves to (2, 0, 0).
const char* kBridge = R"({
    "layers": [["..#.",
                "S#.#"]],
    "tiles": [{"at": [2, 0, 1], "parent": "bridge"}],
    "objects": [{"id": "bridge", "transform": {"position": [2, 0, 1]},
                 "components": [{"type": "MovingPlatform", "fields": {"waypoints": [[2, 0, 0]]}}]},
                {"id": "lever", "on": [0, 0, 0],
                 "components": [{"type": "Lever_Manager", "fields": {"m_movingPlatforms": ["bridge"]}}]}]})";

// The last row of the layer is z = 0 and the one above it z = 1, so the '#' in "..#." is the
// bridge's tile at (2, 0, 1) and the '.' in "S#.#" is the gap at (2, 0, 0).
TEST(LevelSourceObjectsTest, APlatformsTileAndItsNeighboursAreOpenAtEveryStop) {
    LevelSource level = ReadObjects(kBridge);
    ASSERT_EQ(level.groups.size(), 1u);
    EXPECT_EQ(level.groups[0].cells, std::vector<glm::ivec3>{glm::ivec3(2, 0, 1)});
    // Offsets are measured from the platform's home: stop (2, 0, 0) minus home (2, 0, 1) gives (0,
    // 0, -1). Adding an offset to each of the group's cells gives where its tiles stand at that
    // stop.
    EXPECT_EQ(level.groups[0].offsets, std::vector<glm::ivec3>{glm::ivec3(0, 0, -1)});
    // At its stop the bridge joins (1, 0, 0) and (3, 0, 0); at home it only has its sides to climb
    // down onto. West of (3, 0, 0) is open only while the bridge is there.
    EXPECT_EQ(ObjectTileFields(level.document, {2, 0, 1})["m_topDirections"], Json::parse(R"(["East", "West", "South"])"));
    // The comparison is of vectors, so the order counts too. East and South of (3, 0, 0) are open
    // with no tile there, while North, equally empty, is not.
    const std::vector<InputDirections> open = {InputDirections::East, InputDirections::West, InputDirections::South};
    EXPECT_EQ(level.grid.Find({1, 0, 0})->topDirections, open);
    EXPECT_EQ(level.grid.Find({3, 0, 0})->topDirections, open);
    EXPECT_EQ(Texts(level), std::vector<std::string>{}) << "valid: the far side is reached by riding";
}

TEST(LevelSourceObjectsTest, WithoutThePlatformTheFarSideIsUnreachable) {
    std::string text = kBridge;
    // The 11 is the length of the text being replaced. If kBridge changes so that the search finds
    // nothing, replace throws std::out_of_range instead of testing the wrong level.
    text.replace(text.find("[[2, 0, 0]]"), 11, "[]");
    LevelSource level = ReadObjects(text);
    // With no waypoints the bridge stays at (2, 0, 1), which touches (1, 0, 0) only at a corner.
    // The walk from S therefore ends at (1, 0, 0), leaving both the bridge's tile and (3, 0, 0)
    // out of reach.
    EXPECT_EQ(Texts(level), (std::vector<std::string>{"tile (2, 0, 1) cannot be reached from a starting tile",
                                                       "tile (3, 0, 0) cannot be reached from a starting tile"}));
}

TEST(LevelSourceObjectsTest, ATileFromATemplateKeepsItsCellAndItsTileComponent) {
    LevelSource level = ReadObjects(R"({"legend": {"C": {"template": "templates/cracking_floor.json",
                                                   "fields": {"m_IsCrackedTile": true}}},
                                 "layers": [["SC#"]]})");
    // Points into level.document and stays null if no object has the id, so the ASSERT below has
    // to come before the first dereference.
    const Json* floor = nullptr;
    for (const Json& o : level.document["objects"])
        if (o.value("id", "") == TileId({1, 0, 0})) floor = &o;
    ASSERT_NE(floor, nullptr);
    EXPECT_EQ((*floor)["template"], "templates/cracking_floor.json");
    EXPECT_EQ((*floor)["layer"], "Tiles");
    // The object keeps its link to the template and still lists a Tile component of its own, which
    // is where the legend's field ends up.
    EXPECT_EQ(ObjectTileFields(level.document, {1, 0, 0})["m_IsCrackedTile"], true);
}

// Points are numbered from 1. Slider's first is half a tile up, its second lands on the '#' at x =
// 2, and its third goes unreported because x = 3 is a gap. The lost lever's link to 'slider' is
// good, so only its other two are named. 'back' gives no index and counts as 1.
TEST(LevelSourceObjectsTest, TheValidatorNamesEachFaultyObject) {
    LevelSource level = ReadObjects(R"({
        "layers": [["S##.##"]],
        "tiles": [{"at": [1, 0, 0], "parent": "slider"}],
        "objects": [
          {"id": "slider", "transform": {"position": [1, 0, 0]},
           "components": [{"type": "MovingPlatform", "fields": {"waypoints": [[1, 0.5, 0], [2, 0, 0], [3, 0, 0]]}}]},
          {"id": "lava", "transform": {"position": [4, 1, 0]},
           "components": [{"type": "ShootingLava", "fields": {"positions": [[4.5, 1, 0]]}}]},
          {"id": "idle lever", "on": [0, 0, 0], "components": [{"type": "Lever_Manager"}]},
          {"id": "lost lever", "on": [4, 0, 0],
           "components": [{"type": "Lever_Manager", "fields": {"m_movingPlatforms": ["slider", "brdige", "lava"]}}]},
          {"id": "first", "on": [0, 0, 0], "components": [{"type": "Checkpoint", "fields": {"m_checkpointIndex": 2}}]},
          {"id": "again", "on": [1, 0, 0], "components": [{"type": "Checkpoint", "fields": {"m_checkpointIndex": 2}}]},
          {"id": "back", "on": [2, 0, 0], "components": [{"type": "Checkpoint"}]}]})");
    std::vector<std::string> texts;
    // Reads objectFindings rather than Findings(), which in the bridge tests also reports tiles
    // that cannot be reached.
    for (const GridFinding& f : level.objectFindings) texts.push_back(f.text);
    EXPECT_EQ(texts, (std::vector<std::string>{
                         "MovingPlatform 'slider' point 1 (1, 0.5, 0) is not on the grid (whole tiles from (1, 0, 0))",
                         "MovingPlatform 'slider' point 2 (2, 0, 0) puts its tile (1, 0, 0) into tile (2, 0, 0)",
                         "ShootingLava 'lava' point 1 (4.5, 1, 0) is not on the grid (whole tiles from (4, 1, 0))",
                         "lever 'idle lever' moves no platform",
                         "lever 'lost lever' links to 'brdige', which is not in the level",
                         "lever 'lost lever' links to 'lava', which is no moving platform",
                         "checkpoint 'again' has index 2, as 'first' does",
                         "checkpoint 'back' has index 1, not above the 2 of 'again' before it",
                     }));
    for (const GridFinding& f : level.objectFindings) EXPECT_NE(f.kind, GridFinding::Kind::Mismatch);
}

// The level's own entry lists no components, so a finding about a lever can only come from the
// component in the template.
TEST(LevelSourceObjectsTest, PlacedCopiesOfTemplatesAreReadWithTheTemplatesComponents) {
    // The lever template moves nothing until the level links it.
    LevelSource level = ReadObjects(R"({"layers": [["S#"]],
        "objects": [{"id": "lever", "template": "templates/lever.json", "on": [1, 0, 0]}]})");
    ASSERT_EQ(level.objectFindings.size(), 1u);
    EXPECT_EQ(level.objectFindings[0].kind, GridFinding::Kind::LeverWithoutPlatforms);
}

}  // namespace
