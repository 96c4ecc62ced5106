// Built levels in a running engine: the sandbox walked end to end, and on its built tiles the
// grid entity's rays finding what the level's cells say is where.
#include "engine/content/BuildList.h"
#include "engine/content/Fields.h"
#include "engine/core/Find.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/FollowCamera.h"
#include "engine/render/MeshRenderer.h"
#include "game/events/EventDispatcher.h"
#include "game/events/GameEvents.h"
#include "game/grid/GridEntity.h"
#include "game/grid/GridGeometry.h"
#include "game/grid/LevelSource.h"
#include "game/grid/Tile.h"
#include "support/EngineFixture.h"
#include "support/HeroWorld.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using D = InputDirections;
using O = EntityOrientation;
using engine::Json;

// The two loaders replace the engine's active scene when they succeed, and TileAt then looks tiles
// up in whatever scene is loaded. A test that loads twice must therefore fetch its tiles again
// after the second load.
class LevelTest : public EngineTest {
protected:
    // Goes through the registered "level" builder and reports only success or failure; a missing
    // builder counts as failure. The lambda borrows builder and path by reference, so it must not
    // outlive this call.
    bool LoadLevelFile(const std::string& path) {
        const engine::SceneBuilder* builder = engine::FindSceneBuilder("level");
        if (!builder) return false;
        return engine().LoadScene(engine::SceneEntry{"level", path, [&](engine::Scene& s) { (*builder)(s, path); }}).ok();
    }
    // Parses first and builds inside LoadScene, and hands the whole Result back so that a test can
    // compare the error. The lambda borrows the local level, so it too must run before the return.
    engine::Result<engine::SceneLoadState> LoadLevelText(const Json& source) {
        LevelSource level = ReadLevelSource(source, "generated.json");
        return engine().LoadScene(
            engine::SceneEntry{"generated", "generated.json", [&](engine::Scene& s) { BuildLevel(s, level, "generated.json"); }});
    }
    // Looks the tile up by the name derived from its cell. The result is null both when no object
    // has that name and when the object carries no Tile.
    Tile* TileAt(glm::ivec3 cell) {
        engine::GameObject* go = engine::FindObjectByName(TileName(cell));
        return go ? go->GetComponent<Tile>() : nullptr;
    }
};

// ---------------------------------------------------------------- the sandbox

TEST_F(LevelTest, SandboxWalkedUpTheStairsAndTheWallAndDownTheLedge) {
    // Everything below needs the scene, so a failed load ends the test here and prints the logged
    // errors as the reason.
    ASSERT_TRUE(LoadLevelFile("assets/levels/sandbox.json")) << fmt::format("{}", fmt::join(log.Lines(engine::LogType::Error), "\n"));
    EXPECT_EQ(log.CountType(engine::LogType::Warning), 0);
    EXPECT_EQ(log.CountType(engine::LogType::Error), 0);
    engine::GameObject* hero = engine::FindWithTag("Player");
    ASSERT_NE(hero, nullptr);
    GridEntity* entity = hero->GetComponent<GridEntity>();
    ASSERT_NE(entity, nullptr);
    ASSERT_EQ(entity->CurrentTile(), TileAt({0, 0, 0}));
    EXPECT_TRUE(entity->CurrentTile()->IsStartingTile());

    // The state expected after one walk: the tile the hero is then attached to and the face of it
    // he is on.
    struct Move {
        D direction;
        glm::ivec3 tile;
        O face;
    };
    using namespace Quenvale::Events;
    int ends = 0;
    // Captures ends by reference, so the listener has to be removed before this test returns.
    auto countEnds = [&](EndOfLevelEvent) { ++ends; };
    auto onEnd = EventDispatcher::Action<EndOfLevelEvent>::Lambda(countEnds);
    EventDispatcher::AddListener<EndOfLevelEvent>(onEnd);

    // Each entry is one call to WalkInDirection and starts from where the previous one ended. A
    // climb may change the face and keep the tile: North from the top of {2, 0, 0} leads to the
    // south face of {2, 1, 1}, and North again to the top of that same tile.
    const std::vector<Move> route = {
        {D::East, {1, 0, 0}, O::OnTile},        // across the floor
        {D::East, {2, 0, 0}, O::OnTile},
        {D::North, {2, 1, 1}, O::SouthOfTile},  // the stairs: mount, climb up, twice
        {D::North, {2, 1, 1}, O::OnTile},
        {D::North, {2, 2, 2}, O::SouthOfTile},
        {D::North, {2, 2, 2}, O::OnTile},
        {D::North, {2, 3, 3}, O::SouthOfTile},  // the wall: mount, walk up its face, climb over
        {D::North, {2, 4, 3}, O::SouthOfTile},
        {D::North, {2, 4, 3}, O::OnTile},
        {D::East, {3, 4, 3}, O::OnTile},
        {D::East, {3, 4, 3}, O::EastOfTile},    // the ledge: over the edge and down its face
        {D::East, {3, 3, 3}, O::EastOfTile},
        {D::East, {3, 2, 3}, O::EastOfTile},
        {D::East, {3, 1, 3}, O::EastOfTile},
        {D::East, {4, 0, 3}, O::OnTile},        // dismount onto the floor
        {D::East, {5, 0, 3}, O::OnTile},        // the ending tile
    };
    // The asserts stop at the first wrong move, since every later entry would start from the wrong
    // place.
    for (std::size_t i = 0; i < route.size(); ++i) {
        const Move& m = route[i];
        SCOPED_TRACE(fmt::format("move {} {}", i, GridGeometry::Name(m.direction)));
        ASSERT_TRUE(entity->WalkInDirection(m.direction));
        Tile* tile = TileAt(m.tile);
        ASSERT_EQ(entity->CurrentTile(), tile);
        ASSERT_EQ(entity->CurrentOrientation(), m.face);
        // The hero's place is the cell plus the offset of the face he is on. It is checked before
        // the frame is stepped, so the transform must already be at its destination when the walk
        // returns.
        glm::vec3 expected = glm::vec3(m.tile) + GridGeometry::FaceOffset(m.face);
        EXPECT_LT(glm::distance(hero->transform().position(), expected), 1e-4f);
        Step();
    }
    EXPECT_TRUE(entity->CurrentTile()->IsEndingTile());

    // The hero's own step announcements may already have reached the ending tile; another
    // move on it must not send a second end of level.
    EventDispatcher::Dispatch(PlayerMovedEvent(nullptr, D::East));
    // The ending tile answers a move a tenth of a second of game time later, so 0.2 s lets a
    // second event arrive, if there were one, before the count is read.
    engine().StepSeconds(0.2f);
    EventDispatcher::RemoveListener<EndOfLevelEvent>(onEnd);
    EXPECT_EQ(ends, 1);
}

TEST_F(LevelTest, SandboxTilesTakeTheLevelColour) {
    ASSERT_TRUE(LoadLevelFile("assets/levels/sandbox.json"));
    for (Tile* tile : engine::FindObjectsOfType<Tile>()) {
        auto* renderer = tile->GetComponent<engine::MeshRenderer>();
        ASSERT_NE(renderer, nullptr);
        // The comparison is exact, with no tolerance, so a change to the sandbox's colour has to
        // be repeated here digit for digit.
        EXPECT_EQ(renderer->material().color(), glm::vec4(0.55f, 0.52f, 0.62f, 1.0f)) << tile->name();
        EXPECT_EQ(tile->MeshRenderers().size(), 1u);
    }
}

TEST_F(LevelTest, ABrokenLevelFailsToLoadAndLeavesTheSceneAsItWas) {
    ASSERT_TRUE(LoadLevelFile("assets/levels/sandbox.json"));
    // Kept as an address: the test asks for the very same scene object afterwards, not for an
    // equal one.
    engine::Scene* before = &engine().activeScene();
    // The single layer holds a start tile and the only unknown thing is the component type, so the
    // error must name that object and component by index.
    auto loaded = LoadLevelText(Json::parse(R"({"layers": [["S"]], "objects": [{"components": [{"type": "Nope"}]}]})"));
    ASSERT_FALSE(loaded);
    EXPECT_EQ(&engine().activeScene(), before);
    EXPECT_EQ(loaded.error(), (engine::Error{.file = "generated.json",
                                             .place = "object 'objects[0]', component 'components[0]'",
                                             .reason = "unknown component type 'Nope'"}));
    EXPECT_TRUE(log.Lines(engine::LogType::Error).empty()) << "the caller prints the error, the engine does not";
    // The old scene must also keep its contents: the sandbox's hero can still be found.
    EXPECT_NE(engine::FindWithTag("Player"), nullptr);
}

// A plain tile is built directly, as the loader would have built its entry; the document may
// still name it by its id, and may not take that id for another object.
TEST_F(LevelTest, APlainTileIsTheObjectItsEntryWouldBe) {
    // The three characters become cells x = 0, 1 and 2 of one row: start, plain and end. The
    // camera refers to one tile by bare id and to another by id and component type, and both must
    // resolve to a transform.
    ASSERT_TRUE(LoadLevelText(Json::parse(R"({"layers": [["S#E"]],
        "objects": [{"id": "camera", "components": [{"type": "FollowCamera",
                     "fields": {"m_Follow": "tile_1_0_0", "m_LookAt": "tile_2_0_0/Tile"}}]}]})")));
    engine::GameObject* middle = engine::FindObjectByName(TileName({1, 0, 0}));
    ASSERT_NE(middle, nullptr);
    EXPECT_EQ(middle->layer(), GridGeometry::tileLayer);
    EXPECT_EQ(middle->tag(), "Untagged");
    EXPECT_EQ(middle->transform().position(), glm::vec3(1, 0, 0));
    EXPECT_EQ(middle->transform().parent(), nullptr);
    const auto& components = middle->components();
    // The order is checked as well as the count: collider, renderer, then Tile.
    ASSERT_EQ(components.size(), 3u);
    EXPECT_NE(dynamic_cast<engine::BoxCollider*>(components[0].get()), nullptr);
    auto* renderer = dynamic_cast<engine::MeshRenderer*>(components[1].get());
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->mesh(), engine::PrimitiveMesh::Cube);
    EXPECT_TRUE(renderer->isStatic());
    Tile* tile = dynamic_cast<Tile*>(components[2].get());
    ASSERT_NE(tile, nullptr);
    EXPECT_FALSE(tile->IsStartingTile() || tile->IsEndingTile() || tile->IsCrackedTile());
    // The middle tile has neighbours to the east and west only, so its top lists those two
    // directions and not North.
    EXPECT_TRUE(tile->IsDirectionValid(O::OnTile, D::East));
    EXPECT_TRUE(tile->IsDirectionValid(O::OnTile, D::West));
    EXPECT_FALSE(tile->IsDirectionValid(O::OnTile, D::North));
    EXPECT_TRUE(TileAt({0, 0, 0})->IsStartingTile());
    EXPECT_TRUE(TileAt({2, 0, 0})->IsEndingTile());
    auto* camera = engine::FindObjectOfType<engine::FollowCamera>();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->Follow(), &middle->transform());
    EXPECT_EQ(camera->LookAt(), &TileAt({2, 0, 0})->transform());

    // Here the plain tile sits at x = 1 and already holds the id tile_1_0_0, so the explicit
    // object collides with it.
    auto taken = LoadLevelText(Json::parse(R"({"layers": [["S#"]], "objects": [{"id": "tile_1_0_0"}]})"));
    ASSERT_FALSE(taken);
    EXPECT_EQ(taken.error().reason, "duplicate id 'tile_1_0_0'");
    auto dangling = LoadLevelText(Json::parse(R"({"layers": [["S#"]], "objects": [{"id": "camera",
        "components": [{"type": "FollowCamera", "fields": {"m_Follow": "tile_5_0_0"}}]}]})"));
    ASSERT_FALSE(dangling);
    EXPECT_EQ(dangling.error().reason, "dangling reference 'tile_5_0_0': no object with id 'tile_5_0_0' in this file");
}

TEST_F(LevelTest, ATileUnderAPlatformStartsInItsOwnCell) {
    // The platform stands at (10, 2, 0). If the cell were taken as an offset from the parent, the
    // tile would end up at (11, 2, 0); its world position must stay (1, 0, 0).
    ASSERT_TRUE(LoadLevelText(Json::parse(R"({"layers": [["S#"]],
        "tiles": [{"at": [1, 0, 0], "parent": "platform"}],
        "objects": [{"id": "platform", "transform": {"position": [10, 2, 0]}}]})")));
    Tile* carried = TileAt({1, 0, 0});
    ASSERT_NE(carried, nullptr);
    ASSERT_NE(carried->transform().parent(), nullptr);
    EXPECT_EQ(carried->transform().parent()->gameObject().name(), "platform");
    EXPECT_EQ(carried->transform().position(), glm::vec3(1, 0, 0));
    EXPECT_EQ(TileAt({0, 0, 0})->transform().parent(), nullptr);
}

// ---------------------------------------------------------------- rays against cells

// The entity and the level builder share the step rule; what they can still disagree on is
// what is where (rays against built tiles, cells of the grid). Puts a fresh entity on every
// face of every tile and tries every direction: it must move exactly where the grid says a
// step leads and both faces list it, and land on that face.
void CrossCheck(engine::Engine& engine, const LevelGrid& grid, const std::vector<glm::ivec3>& cells,
                int& steps) {
    for (const glm::ivec3& cell : cells) {
        for (O face : GridGeometry::allOrientations) {
            for (D d : GridGeometry::allDirections) {
                // The probe is created inactive so that its face is authored before the entity is
                // first enabled. Its starting position is the same for every face, half a unit
                // above the tile's position; only myOrientation tells the faces apart.
                engine::GameObject& go = engine.CreateObject("probe");
                go.SetActive(false);
                go.transform().SetPosition(glm::vec3(cell) + glm::vec3(0, 0.5f, 0));
                GridEntity& entity = go.AddComponent<GridEntity>();
                AuthorFields(entity, Json{{"myOrientation", static_cast<int>(face)}});
                go.SetActive(true);
                std::string where = fmt::format("{} {} {}", CellText(cell), GridGeometry::Name(face), GridGeometry::Name(d));
                // No frame has run since the activation, so the entity must have found its tile
                // while being enabled.
                ASSERT_NE(entity.CurrentTile(), nullptr) << where;
                ASSERT_EQ(entity.CurrentTile()->gameObject().name(), TileName(cell)) << where;

                // StepTarget says where a step leads and Allows whether it may be taken. The
                // target is read only after a move that both sides agree on.
                auto target = grid.StepTarget({cell, face}, d);
                bool expected = grid.Allows({cell, face}, d);
                bool moved = entity.WalkInDirection(d);
                ++steps;
                ASSERT_EQ(moved, expected) << where;
                if (moved) {
                    EXPECT_EQ(entity.CurrentTile()->gameObject().name(), TileName(target->cell)) << where;
                    EXPECT_EQ(entity.CurrentOrientation(), target->face) << where;
                }
                engine::Destroy(&go);
                // Each probe is destroyed and a frame run before the next is made, so no try
                // inherits the state of an earlier one.
                engine.Step();
            }
        }
    }
}

TEST_F(LevelTest, SandboxFacesAgreeWithTheRays) {
    // The file is read twice, once as plain grid data and once as a built scene, so that the two
    // can be compared.
    LevelSource level = LoadLevelSource("assets/levels/sandbox.json");
    ASSERT_TRUE(LoadLevelFile("assets/levels/sandbox.json"));
    int steps = 0;
    CrossCheck(engine(), level.grid, level.grid.Cells(), steps);
    // That makes 156 tries. The count also keeps the test from passing on an empty list of cells,
    // where the loops would check nothing.
    EXPECT_EQ(steps, 13 * 3 * 4);   // every face of the 13 tiles, every direction
}

}  // namespace
