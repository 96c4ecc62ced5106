// Level sources: layers to cells, legend and tile entries, derived faces in the built
// document, placed objects, and errors that name the file and the place.
#include "engine/content/ContentPath.h"
#include "game/grid/LevelSource.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace {

using engine::Json;
using D = InputDirections;
using O = EntityOrientation;

// The path is only a label here, since the text comes from the argument. The expected messages in
// the error cases begin with it, so they must change along with it.
LevelSource Read(const char* text) { return ReadLevelSource(Json::parse(text), "assets/levels/test.json"); }

// The result points into the document, so it is valid only while that document lives unchanged.
// Null means no entry has the id, which is the expected answer for a plain tile.
const Json* FindObject(const Json& document, const std::string& id) {
    for (const Json& o : document["objects"])
        if (o.value("id", "") == id) return &o;
    return nullptr;
}

// Call this only for a cell that has a document entry, because the result of the search is used
// directly. An entry without a Tile component throws, which fails the test.
const Json& TileFields(const Json& document, glm::ivec3 cell) {
    for (const Json& c : (*FindObject(document, TileId(cell)))["components"])
        if (c["type"] == "Tile") return c["fields"];
    throw std::runtime_error("no Tile");
}

// A source that reads without trouble yields "no error", so a missing error shows up as an
// ordinary text difference. Only content errors are caught; malformed JSON throws another type and
// fails the test by itself.
std::string ErrorOf(const char* text) {
    try {
        Read(text);
    } catch (const engine::ContentError& e) {
        return e.what();
    }
    return "no error";
}

TEST(LevelSourceTest, LayersAreHeightsAndTheFirstRowIsNorthmost) {
    // The layer index is y, the column is x, and z counts up from the last row. So '#' in the
    // first row lands at (0, 0, 1), 'S' below it at (0, 0, 0), and 'E' in the second layer's last
    // row, column 1, at (1, 1, 0).
    LevelSource level = Read(R"({"layers": [["#.", "S#"], ["..", ".E"]]})");
    EXPECT_EQ(level.grid.Cells(),
              (std::vector<glm::ivec3>{{0, 0, 1}, {0, 0, 0}, {1, 0, 0}, {1, 1, 0}}));
    EXPECT_TRUE(level.grid.Find({0, 0, 0})->isStartingTile);

    // Plain tiles are built from a compact record, in the order the layers draw them.
    ASSERT_EQ(level.plainTiles.size(), 4u);
    EXPECT_EQ(FindObject(level.document, TileId({1, 1, 0})), nullptr);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(level.plainTiles[i].cell, level.grid.Cells()[i]);
    // Index 1 is the 'S' and index 3 the 'E', following the cell order checked above.
    EXPECT_TRUE(level.plainTiles[1].isStartingTile);
    EXPECT_TRUE(level.plainTiles[3].isEndingTile);
    EXPECT_FALSE(level.plainTiles[3].isStartingTile || level.plainTiles[3].isCrackedTile);
}

TEST(LevelSourceTest, FacesAreDerivedFromTheNeighbours) {
    LevelSource level = Read(R"({"layers": [["S#"]]})");
    const TileFaces& west = *level.grid.Find({0, 0, 0});
    // East walks onto the neighbour and South climbs over the free edge. North and West have no
    // tile to step to, and a tile has no faces on those sides.
    EXPECT_EQ(west.topDirections, (std::vector<InputDirections>{InputDirections::East, InputDirections::South}));
    // The right face is the east one. The neighbour covers it, so its list is empty.
    EXPECT_EQ(west.rightDirections, std::vector<InputDirections>{});
    // The back face is the south one: East goes along to the neighbour's south face, North up onto
    // the tile's own top.
    EXPECT_EQ(west.backDirections, (std::vector<InputDirections>{InputDirections::East, InputDirections::North}));
}

// What the loader still reads: a tile with components (or a template, a parent, a field it
// checks itself) is an entry of the document, its faces written into its Tile's fields.
TEST(LevelSourceTest, ATileTheLoaderReadsIsADocumentEntryWithItsFaces) {
    // Each tile leaves the compact form for a different reason: the first carries an extra
    // component, the second gives a flag as the number 1 instead of a boolean.
    LevelSource level = Read(R"({"layers": [["S#"]], "tiles": [{"at": [1, 0, 0], "components": [{"type": "Extra"}]},
                                                                 {"at": [0, 0, 0], "fields": {"m_isEndingTile": 1}}]})");
    EXPECT_TRUE(level.plainTiles.empty());
    const Json* east = FindObject(level.document, TileId({1, 0, 0}));
    ASSERT_NE(east, nullptr);
    EXPECT_EQ((*east)["name"], "Tile (1, 0, 0)");
    EXPECT_EQ((*east)["layer"], "Tiles");
    // Cell coordinates are used unscaled as the position, so one cell is one unit.
    EXPECT_EQ((*east)["transform"]["position"], Json::parse("[1.0, 0.0, 0.0]"));
    std::vector<std::string> types;
    for (const Json& c : (*east)["components"]) types.push_back(c["type"]);
    // The order is part of the check: the three standard components come first and the entry's own
    // are appended.
    EXPECT_EQ(types, (std::vector<std::string>{"BoxCollider", "MeshRenderer", "Tile", "Extra"}));
    EXPECT_EQ(TileFields(level.document, {1, 0, 0})["m_topDirections"], Json::parse(R"(["East", "West", "South"])"));
    EXPECT_EQ(TileFields(level.document, {0, 0, 0})["m_isEndingTile"], 1);   // the loader's to refuse
}

TEST(LevelSourceTest, LegendAndTileEntriesRefineTiles) {
    // The legend sets two fields for every 'L', and the tile entry then adds its own for one cell.
    // Both sets must survive the merge.
    LevelSource level = Read(R"({
        "legend": {"L": {"fields": {"m_IsCrackedTile": true, "m_backEnabled": false}}},
        "layers": [["SL"]],
        "tiles": [{"at": [1, 0, 0], "fields": {"m_topDirections": ["West"]}, "components": [{"type": "Extra"}]}]})");
    const Json& cracked = TileFields(level.document, {1, 0, 0});
    EXPECT_EQ(cracked["m_IsCrackedTile"], true);
    // Derivation would have listed East as well, over the free east edge, so this shows that a
    // written list replaces the derived one.
    EXPECT_EQ(cracked["m_topDirections"], Json::parse(R"(["West"])"));   // as written
    EXPECT_EQ(cracked["m_backDirections"], Json::array());                // disabled face
    EXPECT_EQ((*FindObject(level.document, TileId({1, 0, 0})))["components"].back()["type"], "Extra");
    // The neighbour's south face no longer walks onto the disabled face.
    EXPECT_EQ(level.grid.Find({0, 0, 0})->backDirections, std::vector<InputDirections>{InputDirections::North});
}

TEST(LevelSourceTest, ObjectsOnATileStandOnItsTop) {
    LevelSource level = Read(R"({"layers": [[".", "S"], [".", "#"]],
        "objects": [{"id": "hero", "on": [0, 1, 0], "components": []}]})");
    const Json* hero = FindObject(level.document, "hero");
    ASSERT_NE(hero, nullptr);
    EXPECT_FALSE(hero->contains("on"));
    // The tile's centre is at y = 1 and its top half a unit higher, hence 1.5. The "on" key is
    // gone because this position replaces it.
    EXPECT_EQ((*hero)["transform"]["position"], Json::parse("[0.0, 1.5, 0.0]"));
}

// The error is compared as a whole message and not searched for a part, so any change of wording
// in the reader must be repeated here. The name also becomes part of the test's name, so it must
// be unique and made of letters, digits or underscores.
struct ErrorCase {
    const char* name;
    const char* source;
    const char* error;
    friend void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }
};

class LevelSourceErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(LevelSourceErrors, NameTheFileAndThePlace) { EXPECT_EQ(ErrorOf(GetParam().source), GetParam().error); }

// Places count from 0: 'layers[0][0]' is the first row of the first layer, and the 'x' in "#x" is
// at column 1. Errors in a tile's fields name the cell instead of the entry's index.
INSTANTIATE_TEST_SUITE_P(
    Grid, LevelSourceErrors,
    ::testing::Values(
        ErrorCase{"UnknownCharacter", R"({"layers": [["#x"]]})",
                  "assets/levels/test.json: field 'layers[0][0]': unknown tile character 'x' at column 1"},
        ErrorCase{"UnevenLayers", R"({"layers": [["#", "#"], ["#"]]})",
                  "assets/levels/test.json: field 'layers[1]': has 1 rows, but the first layer has 2; every layer "
                  "has the same rows"},
        ErrorCase{"NoLayers", R"({"objects": []})", "assets/levels/test.json: missing \"layers\""},
        ErrorCase{"UnknownKey", R"({"layers": [], "tile": []})", "assets/levels/test.json: unknown key 'tile'"},
        ErrorCase{"TileEntryOnEmptyCell", R"({"layers": [["#"]], "tiles": [{"at": [1, 0, 0]}]})",
                  "assets/levels/test.json: field 'tiles[0]': no tile in the layers at (1, 0, 0)"},
        ErrorCase{"BadDirection", R"({"layers": [["#"]], "tiles": [{"at": [0, 0, 0], "fields": {"m_topDirections": ["Up"]}}]})",
                  "assets/levels/test.json: field 'tile (0, 0, 0).m_topDirections[0]': 'Up' is not one of 'East', "
                  "'North', 'West', 'South'"},
        ErrorCase{"DirectionOutOfRange", R"({"layers": [["#"]], "tiles": [{"at": [0, 0, 0], "fields": {"m_topDirections": [7]}}]})",
                  "assets/levels/test.json: field 'tile (0, 0, 0).m_topDirections[0]': 7 is not a value of this enum"},
        ErrorCase{"OnNothing", R"({"layers": [["#"]], "objects": [{"on": [0, 1, 0]}]})",
                  "assets/levels/test.json: field 'objects[0].on': no tile at (0, 1, 0) to stand on"},
        ErrorCase{"LegendKey", R"({"legend": {"ab": {}}, "layers": []})",
                  "assets/levels/test.json: field 'legend.ab': a legend key is one character other than '.' and ' '"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LevelSourceTest, SandboxValidatesClean) {
    // Declared outside the assertion because the macro runs its statement in a scope of its own.
    std::vector<GridFinding> findings;
    ASSERT_NO_THROW(findings = ValidateLevelSource("assets/levels/sandbox.json"));
    // Each finding becomes a failure of its own, so one run lists everything the validator reports
    // about the level.
    for (auto& f : findings) ADD_FAILURE() << f.text;
}

}  // namespace
