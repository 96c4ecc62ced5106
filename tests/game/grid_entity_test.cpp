// Grid entity movement: every kind of step with both faces' permissions, arrival, headings,
// the forward direction, start-up and leaving the tile.
#include "game/grid/GridEntity.h"

#include "engine/content/Fields.h"
#include "engine/core/Errors.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Layers.h"
#include "game/grid/GridGeometry.h"
#include "game/grid/IMovable.h"
#include "game/grid/Tile.h"
#include "support/EngineFixture.h"
#include "support/HeroWorld.h"

#include <fmt/format.h>
#include <glm/gtc/constants.hpp>
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace {

using D = InputDirections;
using O = EntityOrientation;
using engine::Json;
// Headings are radians about the y axis: 0 faces north, half pi east, pi south and one and a half
// pi west.
constexpr float pi = glm::pi<float>();


// A presentation that writes down what it was told.
class MoveRecorder : public engine::Component, public IMovable {
public:
    // One callback as it arrived. The orientation is the face the entity ends on, and the
    // direction is the input that was given, not the way the entity moves in the world. The entity
    // pointer is kept to be compared, not to own anything.
    struct Call {
        std::string kind;
        O orientation;
        D direction;
        GridEntity* entity;
    };
    std::vector<Call> calls;

    void OnTranslate(MovingContext c) override { Note("OnTranslate", c); }
    void OnMounting(MovingContext c) override { Note("OnMounting", c); }
    void OnDismounting(MovingContext c) override { Note("OnDismounting", c); }
    void OnClimbUp(MovingContext c) override { Note("OnClimbUp", c); }
    void OnClimbDown(MovingContext c) override { Note("OnClimbDown", c); }

private:
    void Note(const char* kind, const MovingContext& c) {
        // Copies the values out of the context, so the checks can read them after the callback has
        // returned. The handle is reduced to a plain pointer for an identity comparison.
        calls.push_back({kind, c.EntityOrientation, c.MoveDirection, c.GridEntity.get()});
    }
};

class GridWorld : public EngineTest {
protected:
    // A cube on the "Tiles" layer at the cell, with a Tile authored from fields, or without a
    // Tile at all (what a floor that opened into a hole leaves behind).
    engine::GameObject& AddObject(glm::ivec3 cell) {
        // The cube is centred on its cell, so a tile at height 0 has its top at 0.5. The layer and
        // the collider are what let the entity's rays meet it; both are needed even for a cube
        // that is to have no Tile.
        engine::GameObject& go = engine().CreateObject(fmt::format("cube {} {} {}", cell.x, cell.y, cell.z));
        go.SetLayer(engine::Layers::Tiles);
        go.transform().SetPosition(glm::vec3(cell));
        go.AddComponent<engine::BoxCollider>();
        return go;
    }
    // A tile whose Tile is gone, as a floor that became a hole: it fills its cell, and is no tile.
    engine::GameObject& AddCube(glm::ivec3 cell) {
        engine::GameObject& go = AddObject(cell);
        engine::Destroy(&go.AddComponent<Tile>());
        // Stepping here means the Tile is gone before an entity is added and casts its start-up
        // ray. The cube is not entered in the tiles map, so TileAt returns null for its cell.
        Step();
        return go;
    }
    // Fields left out keep the Tile's defaults, and a tile authored with no direction lists
    // refuses steps both onto it and off it. The map remembers the cell given here, so a tile
    // moved later is still found under its first cell.
    Tile& AddTile(glm::ivec3 cell, const Json& fields = Json::object()) {
        Tile& tile = AddObject(cell).AddComponent<Tile>();
        AuthorFields(tile, fields);
        tiles[{cell.x, cell.y, cell.z}] = &tile;
        return tile;
    }
    Tile* TileAt(glm::ivec3 cell) {
        auto it = tiles.find({cell.x, cell.y, cell.z});
        return it == tiles.end() ? nullptr : it->second;
    }

    // An entity standing on the tile in the cell (it finds the tile with its start-up ray),
    // on the given face. The orientation is authored before the entity wakes up.
    GridEntity& AddEntity(glm::ivec3 cell, O face = O::OnTile, bool withRecorder = true) {
        engine::GameObject& go = engine().CreateObject("entity");
        // Kept inactive while it is put together, so that start-up, which casts the ray for the
        // tile below, runs only when the position, the recorder and the orientation are all set.
        go.SetActive(false);
        // The entity starts above the centre of the top even when its face is a wall. Only a
        // completed step puts it at the offset that belongs to its face, so a refused step from a
        // wall must leave it here.
        go.transform().SetPosition(glm::vec3(cell) + glm::vec3(0, 0.5f, 0));
        // Points at the recorder of the entity added last with one; an entity added without a
        // recorder leaves the pointer unchanged.
        if (withRecorder) recorder = &go.AddComponent<MoveRecorder>();
        GridEntity& entity = go.AddComponent<GridEntity>();
        AuthorFields(entity, Json{{"myOrientation", static_cast<int>(face)}});
        go.SetActive(true);
        return entity;
    }

    // Plain pointers for lookup only; the game objects hold the Tiles. Destroying a tile does not
    // take its entry out of the map.
    std::map<std::tuple<int, int, int>, Tile*> tiles;
    MoveRecorder* recorder = nullptr;
};

void ExpectNear(glm::vec3 actual, glm::vec3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

// A quaternion and its negative are the same rotation, so the sign of the dot product is dropped.
// For example, one and a half pi and minus half pi are the same heading, yet their quaternions
// give a dot product of -1. The tolerance lets the two rotations differ by about half a degree.
void ExpectHeading(glm::quat rotation, float heading) {
    glm::quat expected = glm::angleAxis(heading, glm::vec3(0, 1, 0));
    EXPECT_NEAR(std::abs(glm::dot(rotation, expected)), 1.0f, 1e-5f) << "heading " << heading;
}

// ---------------------------------------------------------------- the step table

struct CubeSpec {
    // In the JSON, m_topDirections belongs to the OnTile face, m_rightDirections to EastOfTile and
    // m_backDirections to SouthOfTile. An empty object is still a Tile, one that lists no
    // directions, which is not the same as a null pointer.
    glm::ivec3 cell;
    const char* fields;   // nullptr: a cube without a Tile
};

struct MoveCase {
    // The start cell must be among the cubes and have fields, because the test reads the Tile
    // there in both outcomes. The name becomes the test's name, so it has to be unique and made of
    // letters, digits or underscores.
    const char* name;
    std::vector<CubeSpec> cubes;
    glm::ivec3 start;
    O startFace;
    D direction;
    // Empty when the step must be refused. The heading follows the face: an entity on an east face
    // faces west (one and a half pi) and one on a south face faces north (0), whichever way it
    // moved along the wall. On top the heading follows the input, so East gives half pi.
    std::optional<std::tuple<glm::ivec3, O, float, const char*>> result;   // tile, face, heading, callback
    friend void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }
};

// GridWorld is a fixture without a parameter, so the parameter interface is added beside it rather
// than through TestWithParam, which would bring in a second test base.
class Steps : public GridWorld, public ::testing::WithParamInterface<MoveCase> {};

// A step needs two permissions: the face being left lists the input direction, and the face being
// entered lists its reverse. In ClimbDownEast the top lists East and the right face lists West, so
// the entity goes over the edge of the same tile. Take either entry away, as the two
// ClimbDownNeeds cases do, and the step is refused. The same pair governs walks, mounts, dismounts
// and climbs up.
TEST_P(Steps, MoveExactlyAsBothFacesAllow) {
    const MoveCase& c = GetParam();
    // The cubes come before the entity because the entity looks for its tile while AddEntity
    // activates it; built the other way round, it would start with no tile.
    for (const CubeSpec& cube : c.cubes) {
        if (cube.fields) AddTile(cube.cell, Json::parse(cube.fields));
        else AddCube(cube.cell);
    }
    GridEntity& entity = AddEntity(c.start, c.startFace);
    Tile* start = TileAt(c.start);
    // Stops here if start-up did not find the tile, since later checks would then say nothing
    // about the step.
    ASSERT_EQ(entity.CurrentTile(), start);
    // Copies taken before the step, to be compared with the transform after a refusal.
    const glm::vec3 position = entity.transform().position();
    const glm::quat rotation = entity.transform().rotation();

    bool moved = entity.WalkInDirection(c.direction);

    if (!c.result) {
        // A refusal has to leave no trace: tile, face, position, rotation, parent and object list
        // are as before, and no callback is sent. Position and rotation are compared exactly
        // because an untouched transform has no rounding to allow for.
        EXPECT_FALSE(moved);
        EXPECT_EQ(entity.CurrentTile(), start);
        EXPECT_EQ(entity.CurrentOrientation(), c.startFace);
        EXPECT_EQ(entity.transform().position(), position);
        EXPECT_EQ(entity.transform().rotation(), rotation);
        EXPECT_EQ(entity.transform().parent(), &start->transform());
        // One entry means the entity was neither taken off its tile nor added a second time during
        // the attempt.
        ASSERT_EQ(start->GetObjectsOnTile().size(), 1u);
        EXPECT_TRUE(recorder->calls.empty());
        return;
    }
    auto [cell, face, heading, callback] = *c.result;
    ASSERT_TRUE(moved);
    Tile* end = TileAt(cell);
    ASSERT_EQ(entity.CurrentTile(), end);
    EXPECT_EQ(entity.CurrentTileObject(), &end->gameObject());
    EXPECT_EQ(entity.CurrentOrientation(), face);
    // The place is worked out from the tile entered and the face, not from the distance covered. A
    // walk to (1, 0, 0) on top ends at (1, 0.5, 0).
    ExpectNear(entity.transform().position(), glm::vec3(cell) + GridGeometry::FaceOffset(face));
    ExpectHeading(entity.transform().rotation(), heading);
    EXPECT_EQ(entity.transform().parent(), &end->transform());
    // Exactly one entry also covers climbs, which leave and enter the same tile: the entity must
    // not end up listed twice.
    ASSERT_EQ(end->GetObjectsOnTile().size(), 1u);
    EXPECT_EQ(end->GetObjectsOnTile()[0].get(), &entity.gameObject());
    // A climb ends on the tile it began on, so that tile is still occupied and must not be
    // expected to be empty.
    if (end != start) {
        EXPECT_TRUE(start->GetObjectsOnTile().empty());
    }
    // A step sends a single callback, and it already reports the new face. In ClimbDownEast the
    // recorded direction is East although the entity ends up facing west.
    ASSERT_EQ(recorder->calls.size(), 1u);
    EXPECT_EQ(recorder->calls[0].kind, callback);
    EXPECT_EQ(recorder->calls[0].orientation, face);
    EXPECT_EQ(recorder->calls[0].direction, c.direction);
    EXPECT_EQ(recorder->calls[0].entity, &entity);
}

// A = (0,0,0) unless the case says otherwise.
INSTANTIATE_TEST_SUITE_P(
    Grid, Steps,
    ::testing::Values(
        MoveCase{"Walk",
                 {{{0, 0, 0}, R"({"m_topDirections": ["East"]})"}, {{1, 0, 0}, R"({"m_topDirections": ["West"]})"}},
                 {0, 0, 0}, O::OnTile, D::East,
                 std::tuple{glm::ivec3(1, 0, 0), O::OnTile, 0.5f * pi, "OnTranslate"}},
        MoveCase{"WalkSouthHeading",
                 {{{0, 0, 0}, R"({"m_topDirections": ["South"]})"}, {{0, 0, -1}, R"({"m_topDirections": ["North"]})"}},
                 {0, 0, 0}, O::OnTile, D::South,
                 std::tuple{glm::ivec3(0, 0, -1), O::OnTile, pi, "OnTranslate"}},
        // The neighbour does not list West. East on a top face normally means a climb
        // down, and both faces here would allow one: the hit ends the attempt.
        MoveCase{"WalkRefusedByNeighbourNoClimb",
                 {{{0, 0, 0}, R"({"m_topDirections": ["East"], "m_rightDirections": ["West"]})"}, {{1, 0, 0}, "{}"}},
                 {0, 0, 0}, O::OnTile, D::East, std::nullopt},
        MoveCase{"WalkRefusedByOwnFace",
                 {{{0, 0, 0}, "{}"}, {{1, 0, 0}, R"({"m_topDirections": ["West"]})"}},
                 {0, 0, 0}, O::OnTile, D::East, std::nullopt},
        MoveCase{"WalkOntoDisabledTop",
                 {{{0, 0, 0}, R"({"m_topDirections": ["East"]})"},
                  {{1, 0, 0}, R"({"m_topEnabled": false, "m_topDirections": ["West"]})"}},
                 {0, 0, 0}, O::OnTile, D::East, std::nullopt},
        // A floor that became a hole: on the tile layer, no Tile.
        MoveCase{"RayHitsHole",
                 {{{0, 0, 0}, R"({"m_topDirections": ["East"], "m_rightDirections": ["West"]})"}, {{1, 0, 0}, nullptr}},
                 {0, 0, 0}, O::OnTile, D::East, std::nullopt},
        // Mount onto the south face of the tile above the empty cell ahead: the entity's
        // place does not change (it stands in front of the wall), its heading faces it.
        MoveCase{"MountNorth",
                 {{{0, 0, 0}, R"({"m_topDirections": ["North"]})"}, {{0, 1, 1}, R"({"m_backDirections": ["South"]})"}},
                 {0, 0, 0}, O::OnTile, D::North,
                 std::tuple{glm::ivec3(0, 1, 1), O::SouthOfTile, 0.0f, "OnMounting"}},
        MoveCase{"MountWest",
                 {{{0, 0, 0}, R"({"m_topDirections": ["West"]})"}, {{-1, 1, 0}, R"({"m_rightDirections": ["East"]})"}},
                 {0, 0, 0}, O::OnTile, D::West,
                 std::tuple{glm::ivec3(-1, 1, 0), O::EastOfTile, 1.5f * pi, "OnMounting"}},
        MoveCase{"MountRefusedByWall",
                 {{{0, 0, 0}, R"({"m_topDirections": ["North"]})"}, {{0, 1, 1}, R"({"m_backDirections": ["North"]})"}},
                 {0, 0, 0}, O::OnTile, D::North, std::nullopt},
        MoveCase{"MountRefusedByOwnFace",
                 {{{0, 0, 0}, "{}"}, {{0, 1, 1}, R"({"m_backDirections": ["South"]})"}},
                 {0, 0, 0}, O::OnTile, D::North, std::nullopt},
        MoveCase{"MountNothingAbove", {{{0, 0, 0}, R"({"m_topDirections": ["North"]})"}},
                 {0, 0, 0}, O::OnTile, D::North, std::nullopt},
        MoveCase{"MountOntoHole",
                 {{{0, 0, 0}, R"({"m_topDirections": ["North"]})"}, {{0, 1, 1}, nullptr}},
                 {0, 0, 0}, O::OnTile, D::North, std::nullopt},
        MoveCase{"ClimbDownEast", {{{0, 0, 0}, R"({"m_topDirections": ["East"], "m_rightDirections": ["West"]})"}},
                 {0, 0, 0}, O::OnTile, D::East,
                 std::tuple{glm::ivec3(0, 0, 0), O::EastOfTile, 1.5f * pi, "OnClimbDown"}},
        MoveCase{"ClimbDownSouth", {{{0, 0, 0}, R"({"m_topDirections": ["South"], "m_backDirections": ["North"]})"}},
                 {0, 0, 0}, O::OnTile, D::South,
                 std::tuple{glm::ivec3(0, 0, 0), O::SouthOfTile, 0.0f, "OnClimbDown"}},
        MoveCase{"ClimbDownNeedsTheSideFace", {{{0, 0, 0}, R"({"m_topDirections": ["East"]})"}},
                 {0, 0, 0}, O::OnTile, D::East, std::nullopt},
        MoveCase{"ClimbDownNeedsTheTop", {{{0, 0, 0}, R"({"m_rightDirections": ["West"]})"}},
                 {0, 0, 0}, O::OnTile, D::East, std::nullopt},
        MoveCase{"ClimbUpFromEastFace", {{{0, 0, 0}, R"({"m_topDirections": ["East"], "m_rightDirections": ["West"]})"}},
                 {0, 0, 0}, O::EastOfTile, D::West,
                 std::tuple{glm::ivec3(0, 0, 0), O::OnTile, 1.5f * pi, "OnClimbUp"}},
        MoveCase{"ClimbUpFromSouthFace", {{{0, 0, 0}, R"({"m_topDirections": ["South"], "m_backDirections": ["North"]})"}},
                 {0, 0, 0}, O::SouthOfTile, D::North,
                 std::tuple{glm::ivec3(0, 0, 0), O::OnTile, 0.0f, "OnClimbUp"}},
        MoveCase{"ClimbUpNeedsTheTop", {{{0, 0, 0}, R"({"m_rightDirections": ["West"]})"}},
                 {0, 0, 0}, O::EastOfTile, D::West, std::nullopt},
        // Up the wall: the tile above is hit, so this is a walk on the east faces.
        MoveCase{"WalkUpEastWall",
                 {{{0, 0, 0}, R"({"m_rightDirections": ["West"], "m_topDirections": ["East"]})"},
                  {{0, 1, 0}, R"({"m_rightDirections": ["East"]})"}},
                 {0, 0, 0}, O::EastOfTile, D::West,
                 std::tuple{glm::ivec3(0, 1, 0), O::EastOfTile, 1.5f * pi, "OnTranslate"}},
        MoveCase{"WalkDownSouthWall",
                 {{{0, 1, 0}, R"({"m_backDirections": ["South"]})"}, {{0, 0, 0}, R"({"m_backDirections": ["North"]})"}},
                 {0, 1, 0}, O::SouthOfTile, D::South,
                 std::tuple{glm::ivec3(0, 0, 0), O::SouthOfTile, 0.0f, "OnTranslate"}},
        MoveCase{"WalkUpWallRefusedAbove",
                 {{{0, 0, 0}, R"({"m_rightDirections": ["West"], "m_topDirections": ["East"]})"}, {{0, 1, 0}, "{}"}},
                 {0, 0, 0}, O::EastOfTile, D::West, std::nullopt},
        MoveCase{"WalkAlongSouthFaces",
                 {{{0, 0, 0}, R"({"m_backDirections": ["East"]})"}, {{1, 0, 0}, R"({"m_backDirections": ["West"]})"}},
                 {0, 0, 0}, O::SouthOfTile, D::East,
                 std::tuple{glm::ivec3(1, 0, 0), O::SouthOfTile, 0.0f, "OnTranslate"}},
        MoveCase{"WalkAlongEastFaces",
                 {{{0, 0, 0}, R"({"m_rightDirections": ["North"]})"}, {{0, 0, 1}, R"({"m_rightDirections": ["South"]})"}},
                 {0, 0, 0}, O::EastOfTile, D::North,
                 std::tuple{glm::ivec3(0, 0, 1), O::EastOfTile, 1.5f * pi, "OnTranslate"}},
        // Dismount: one unit down from the cell beside the face.
        MoveCase{"DismountEast",
                 {{{0, 1, 0}, R"({"m_rightDirections": ["East"]})"}, {{1, 0, 0}, R"({"m_topDirections": ["West"]})"}},
                 {0, 1, 0}, O::EastOfTile, D::East,
                 std::tuple{glm::ivec3(1, 0, 0), O::OnTile, 0.5f * pi, "OnDismounting"}},
        MoveCase{"DismountSouth",
                 {{{0, 1, 0}, R"({"m_backDirections": ["South"]})"}, {{0, 0, -1}, R"({"m_topDirections": ["North"]})"}},
                 {0, 1, 0}, O::SouthOfTile, D::South,
                 std::tuple{glm::ivec3(0, 0, -1), O::OnTile, pi, "OnDismounting"}},
        MoveCase{"DismountRefusedByFloor",
                 {{{0, 1, 0}, R"({"m_rightDirections": ["East"]})"}, {{1, 0, 0}, R"({"m_topDirections": ["North"]})"}},
                 {0, 1, 0}, O::EastOfTile, D::East, std::nullopt},
        MoveCase{"DismountRefusedByOwnFace",
                 {{{0, 1, 0}, "{}"}, {{1, 0, 0}, R"({"m_topDirections": ["West"]})"}},
                 {0, 1, 0}, O::EastOfTile, D::East, std::nullopt},
        // The floor is two units down: out of the dismount ray's reach.
        MoveCase{"DismountTooHigh",
                 {{{0, 2, 0}, R"({"m_rightDirections": ["East"]})"}, {{1, 0, 0}, R"({"m_topDirections": ["West"]})"}},
                 {0, 2, 0}, O::EastOfTile, D::East, std::nullopt},
        // Sideways on a face with nothing beside: refused, even with the faces listing it.
        MoveCase{"SouthFaceEastNoHit", {{{0, 0, 0}, R"({"m_backDirections": ["East", "West"]})"}},
                 {0, 0, 0}, O::SouthOfTile, D::East, std::nullopt},
        MoveCase{"SouthFaceWestNoHit", {{{0, 0, 0}, R"({"m_backDirections": ["East", "West"]})"}},
                 {0, 0, 0}, O::SouthOfTile, D::West, std::nullopt},
        MoveCase{"EastFaceNorthNoHit", {{{0, 0, 0}, R"({"m_rightDirections": ["North", "South"]})"}},
                 {0, 0, 0}, O::EastOfTile, D::North, std::nullopt},
        MoveCase{"EastFaceSouthNoHit", {{{0, 0, 0}, R"({"m_rightDirections": ["North", "South"]})"}},
                 {0, 0, 0}, O::EastOfTile, D::South, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- arrival and leaving

using GridEntityTest = GridWorld;

// Entering a cracked tile updates the current tile, the position and both object lists, but not
// the parent. The entity therefore stays under the last sound tile until it steps onto another
// one. The cracked tile lists West to be entered from a and East to be left towards c.
TEST_F(GridEntityTest, ACrackedTileIsStoodOnButNotFollowed) {
    Tile& a = AddTile({0, 0, 0}, {{"m_topDirections", {"East"}}});
    Tile& cracked = AddTile({1, 0, 0}, {{"m_topDirections", {"West", "East"}}, {"m_IsCrackedTile", true}});
    Tile& c = AddTile({2, 0, 0}, {{"m_topDirections", {"West"}}});
    GridEntity& entity = AddEntity({0, 0, 0});

    ASSERT_TRUE(entity.WalkInDirection(D::East));
    EXPECT_EQ(entity.CurrentTile(), &cracked);
    EXPECT_EQ(cracked.GetObjectsOnTile().size(), 1u);
    EXPECT_TRUE(a.GetObjectsOnTile().empty());
    ExpectNear(entity.transform().position(), {1, 0.5f, 0});
    EXPECT_EQ(entity.transform().parent(), &a.transform()) << "the parent stays what it was";

    ASSERT_TRUE(entity.WalkInDirection(D::East));
    // The tile behind this step was never the parent, so the entity passes straight from a to c in
    // the hierarchy, while the cracked tile's object list is still cleared.
    EXPECT_EQ(entity.transform().parent(), &c.transform());
    EXPECT_TRUE(cracked.GetObjectsOnTile().empty());
}

TEST_F(GridEntityTest, AnEntityFollowsTheTileItStandsOn) {
    Tile& a = AddTile({0, 0, 0});
    GridEntity& entity = AddEntity({0, 0, 0});
    // Nothing tells the entity about the move; being the tile's child carries it along, and its
    // height of 0.5 is kept.
    a.transform().Translate({0, 0, 3});
    ExpectNear(entity.transform().position(), {0, 0.5f, 3});
}

TEST_F(GridEntityTest, StartUpStandsOnTheTileBelowAlsoWhenCracked) {
    Tile& cracked = AddTile({0, 0, 0}, {{"m_IsCrackedTile", true}});
    GridEntity& entity = AddEntity({0, 0, 0});
    EXPECT_EQ(entity.CurrentTile(), &cracked);
    // Unlike a step, start-up makes even a cracked tile the parent.
    EXPECT_EQ(entity.transform().parent(), &cracked.transform());
    ASSERT_EQ(cracked.GetObjectsOnTile().size(), 1u);
    EXPECT_FALSE(log.Contains("Grid entity"));
}

TEST_F(GridEntityTest, StartUpAboveNothing) {
    GridEntity& entity = AddEntity({0, 0, 0});
    EXPECT_EQ(log.Lines(engine::LogType::Error),
              std::vector<std::string>{"Grid entity did not find anything to stand on at start"});
    EXPECT_EQ(entity.CurrentTile(), nullptr);
    // With these faces a climb down to the east would be allowed, as in ClimbDownEast. It is still
    // refused: the tile came after start-up, and the entity does not look again for something to
    // stand on.
    AddTile({0, 0, 0}, {{"m_topDirections", {"East", "South"}}, {"m_rightDirections", {"West"}}});
    EXPECT_FALSE(entity.WalkInDirection(D::East));
    EXPECT_TRUE(recorder->calls.empty());
}

TEST_F(GridEntityTest, StartUpOnSomethingThatIsNotATile) {
    AddCube({0, 0, 0});
    GridEntity& entity = AddEntity({0, 0, 0});
    // The ray did hit something here, so the message differs from the one for finding nothing; the
    // entity is left without a tile either way.
    EXPECT_EQ(log.Lines(engine::LogType::Error),
              std::vector<std::string>{"Grid entity stood on something that wasn't a tile at the start"});
    EXPECT_EQ(entity.CurrentTile(), nullptr);
    EXPECT_FALSE(entity.WalkInDirection(D::East));
}

TEST_F(GridEntityTest, StartUpLooksFromHalfATileAboveAndFarDown) {
    // The top of this tile is at -4.5, five units below the entity at 0.5. Start-up takes it as
    // the current tile without moving the entity down to it.
    Tile& deep = AddTile({0, -5, 0});
    GridEntity& entity = AddEntity({0, 0, 0});   // stands well above it: still found
    EXPECT_EQ(entity.CurrentTile(), &deep);
    ExpectNear(entity.transform().position(), {0, 0.5f, 0});   // left where it was
}

TEST_F(GridEntityTest, DisablingOrDestroyingLeavesTheTile) {
    Tile& a = AddTile({0, 0, 0});
    GridEntity& entity = AddEntity({0, 0, 0});
    ASSERT_EQ(a.GetObjectsOnTile().size(), 1u);
    // Disabling takes the entity off the tile's list, but the list is filled at start-up and by
    // steps, so enabling alone does not bring the entry back.
    entity.SetEnabled(false);
    EXPECT_TRUE(a.GetObjectsOnTile().empty());
    entity.SetEnabled(true);
    EXPECT_TRUE(a.GetObjectsOnTile().empty()) << "enabling again does not add it back";

    // Put back by hand so that the destroy has an entry to remove; with the list already empty,
    // the last check would pass whatever destroying did.
    a.AddObject(&entity.gameObject());
    engine::Destroy(&entity.gameObject());
    Step();
    EXPECT_TRUE(a.GetObjectsOnTile().empty());
}

TEST_F(GridEntityTest, WithoutAPresentationTheStepIsStillMade) {
    AddTile({0, 0, 0}, {{"m_topDirections", {"East"}}});
    AddTile({1, 0, 0}, {{"m_topDirections", {"West"}}});
    GridEntity& entity = AddEntity({0, 0, 0}, O::OnTile, false);
    // No component receives the callback here, so the return value and the position are what show
    // that the step was made.
    EXPECT_TRUE(entity.WalkInDirection(D::East));
    ExpectNear(entity.transform().position(), {1, 0.5f, 0});
}

TEST_F(GridEntityTest, APresentationOnAChildIsFound) {
    AddTile({0, 0, 0}, {{"m_topDirections", {"East"}}});
    AddTile({1, 0, 0}, {{"m_topDirections", {"West"}}});
    // Built by hand because AddEntity puts the recorder on the entity's own object. The child and
    // its recorder are in place before activation, and no orientation is authored, so the entity
    // keeps its default face.
    engine::GameObject& go = engine().CreateObject("entity");
    go.SetActive(false);
    go.transform().SetPosition({0, 0.5f, 0});
    MoveRecorder& body = engine().CreateObject("body", &go.transform()).AddComponent<MoveRecorder>();
    GridEntity& entity = go.AddComponent<GridEntity>();
    go.SetActive(true);
    ASSERT_TRUE(entity.WalkInDirection(D::East));
    ASSERT_EQ(body.calls.size(), 1u);
    EXPECT_EQ(body.calls[0].kind, "OnTranslate");
}

// ---------------------------------------------------------------- directions

struct ForwardCase {
    // Both yaws are in degrees and absolute; the expected direction comes from their difference.
    float tileYaw;
    float entityYaw;
    D expected;
    friend void PrintTo(const ForwardCase& c, std::ostream* os) { *os << "tile yaw " << c.tileYaw << ", entity yaw " << c.entityYaw; }
};

class ForwardDirection : public GridWorld, public ::testing::WithParamInterface<ForwardCase> {};

TEST_P(ForwardDirection, IsTheHeadingRelativeToTheTile) {
    Tile& tile = AddTile({0, 0, 0});
    GridEntity& entity = AddEntity({0, 0, 0});
    // The tile turns first because the entity is its child and turns with it. With yaws of 90 and
    // 180, the entity ends 90 degrees ahead of the tile, which is East. Set in the other order,
    // the tile would carry the entity on to 270 and the answer would be South.
    tile.transform().SetEulerAngles({0, GetParam().tileYaw, 0});
    entity.transform().SetEulerAngles({0, GetParam().entityYaw, 0});
    EXPECT_EQ(entity.GetForwardDirection(), GetParam().expected);
}

// The relative yaw is rounded to the nearest quarter turn: 44 degrees is 0.49 of one and gives 0,
// North, while 46 is 0.51 and gives 1, East. A yaw just short of a full turn must still read as
// North.
INSTANTIATE_TEST_SUITE_P(Grid, ForwardDirection,
                         ::testing::Values(ForwardCase{0, 0, D::North}, ForwardCase{0, 90, D::East},
                                           ForwardCase{0, 180, D::South}, ForwardCase{0, 270, D::West},
                                           ForwardCase{90, 180, D::East}, ForwardCase{0, 359.999f, D::North},
                                           ForwardCase{0, 44, D::North}, ForwardCase{0, 46, D::East},
                                           // Half a quarter turn rounds to the even 0.
                                           ForwardCase{0, 45, D::North}),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // yaws are cut to whole numbers and 359.999 becomes 359. Cases need
                             // yaws that still differ after the cut, or their names would clash.
                             return fmt::format("Tile{}Entity{}", static_cast<int>(info.param.tileYaw),
                                                static_cast<int>(info.param.entityYaw));
                         });

TEST_F(GridEntityTest, ForwardAt315DegreesIsAnError) {
    AddTile({0, 0, 0});
    GridEntity& entity = AddEntity({0, 0, 0});
    entity.transform().SetEulerAngles({0, 315, 0});   // 3.5 quarter turns round to 4
    // Caught by hand because both the parameter name and the full text are checked. Four quarter
    // turns make 360, which is none of 0, 90, 180 or 270, and a tie goes to the even number: 3.5
    // becomes 4 just as 0.5 becomes 0.
    try {
        entity.GetForwardDirection();
        FAIL() << "no error";
    } catch (const engine::ArgumentOutOfRange& e) {
        EXPECT_EQ(e.ParamName(), "GetForwardDirection");
        EXPECT_STREQ(e.what(), "Not expected direction value: 360 (Parameter 'GetForwardDirection')");
    }
}

// On top, the directions lie along the world axes. On a wall, the direction pointing away from the
// tile becomes down and the one pointing into it becomes up, while the two along the wall stay as
// they are. So on an east face East is down, West is up and North is still north. The tiles stand
// several cells apart, so each entity finds its own.
TEST_F(GridEntityTest, RayDirectionsFollowTheFace) {
    AddTile({0, 0, 0});
    GridEntity& onTop = AddEntity({0, 0, 0});
    ExpectNear(onTop.GetRayDirection(D::East), {1, 0, 0});
    ExpectNear(onTop.GetRayDirection(D::South), {0, 0, -1});
    AddTile({5, 0, 0});
    GridEntity& east = AddEntity({5, 0, 0}, O::EastOfTile);
    ExpectNear(east.GetRayDirection(D::East), {0, -1, 0});
    ExpectNear(east.GetRayDirection(D::West), {0, 1, 0});
    ExpectNear(east.GetRayDirection(D::North), {0, 0, 1});
    AddTile({9, 0, 0});
    GridEntity& south = AddEntity({9, 0, 0}, O::SouthOfTile);
    ExpectNear(south.GetRayDirection(D::North), {0, 1, 0});
    ExpectNear(south.GetRayDirection(D::West), {-1, 0, 0});
}

TEST_F(GridEntityTest, EnumsOutOfRangeNameTheParameter) {
    // Runs the call and returns the parameter name from the error, or "no error" if nothing was
    // thrown. Another type of exception is not caught and fails the test.
    auto parameter = [](auto call) -> std::string {
        try {
            call();
        } catch (const engine::ArgumentOutOfRange& e) {
            return e.ParamName();
        }
        return "no error";
    };
    AddTile({0, 0, 0});
    GridEntity& entity = AddEntity({0, 0, 0});
    EXPECT_EQ(GridEntity::ReverseDirection(D::North), D::South);
    // The values 4, -1 and 7 name no direction. ReverseDirection reports "inputDirection", while
    // the other two methods report "inputDirections" with a final s, and the comparison is exact.
    EXPECT_EQ(parameter([] { GridEntity::ReverseDirection(static_cast<D>(4)); }), "inputDirection");
    EXPECT_EQ(parameter([&] { entity.GetRayDirection(static_cast<D>(-1)); }), "inputDirections");
    // An invalid direction is an error here, not a refused step: WalkInDirection throws instead of
    // returning false.
    EXPECT_EQ(parameter([&] { entity.WalkInDirection(static_cast<D>(7)); }), "inputDirections");
}

}  // namespace
