// Enemies in content: the templates and their state machines, and level sources that place
// demons and souls (with the errors that name the place of a misplaced one).
#include "engine/anim/AnimatorController.h"
#include "engine/content/ContentPath.h"
#include "engine/content/Instantiate.h"
#include "engine/content/Resources.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "game/bow/ArrowController.h"
#include "game/bow/BowOfArtemisController.h"
#include "game/bow/BowTarget.h"
#include "game/enemies/IEnemy.h"
#include "game/grid/GridEntity.h"
#include "game/grid/LevelSource.h"
#include "support/HeroWorld.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include <set>
#include <string>

namespace {

using engine::Json;
using engine::AnimatorControllerParameterType;

class EnemyTemplateTest : public HeroWorld {};

TEST_F(EnemyTemplateTest, DemonAndSoulAreShootableEnemiesOnTheGrid) {
    // The copies below are placed at y 0.5, the top of this tile. Without the tile the CurrentTile
    // check would have nothing to find.
    AddTile({0, 0, 0});
    for (const char* path : {"templates/demon.json", "templates/soul.json"}) {
        SCOPED_TRACE(path);
        engine::GameObject* copy = engine::Instantiate(path, glm::vec3(0, 0.5f, 0), glm::quat(1, 0, 0, 0));
        ASSERT_NE(copy, nullptr);
        EXPECT_TRUE(copy->CompareTag("Enemy"));
        EXPECT_EQ(copy->layer(), engine::Layers::Enemies);
        auto* shape = copy->GetComponent<engine::Collider>();
        ASSERT_NE(shape, nullptr);
        EXPECT_FALSE(shape->isTrigger());
        ASSERT_NE(copy->GetComponent<GridEntity>(), nullptr);
        EXPECT_NE(copy->GetComponent<GridEntity>()->CurrentTile(), nullptr);
        EXPECT_NE(copy->GetComponent<BowTarget>(), nullptr);
        ASSERT_NE(copy->GetComponent<Enemy::IEnemy>(), nullptr);
        EXPECT_TRUE(copy->GetComponent<Enemy::IEnemy>()->IsAlive());
        // Both templates are placed on the same tile, so the first copy has to be gone before the
        // second arrives. Destroy takes effect at the end of a frame, hence the step.
        engine::Destroy(copy);
        Step();
    }
    // No hero here: each target says so, and nothing else goes wrong.
    EXPECT_EQ(log.CountType(engine::LogType::Error), log.Count("Did not find a player"));
}

TEST_F(EnemyTemplateTest, TheArrowFliesAndTheBowCarriesItsNockedArrow) {
    engine::GameObject* copy = engine::Instantiate("templates/arrow.json");
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->GetComponent<ArrowController>(), nullptr);
    engine::GameObject* bow = engine::Instantiate("templates/bow.json");
    ASSERT_NE(bow, nullptr);
    auto* controller = bow->GetComponent<BowOfArtemisController>();
    ASSERT_NE(controller, nullptr);
    ASSERT_NE(controller->DisplayArrow(), nullptr);
    // The nocked arrow must be a direct child of the bow object, so that it moves and turns with
    // it.
    EXPECT_EQ(&controller->DisplayArrow()->transform().parent()->gameObject(), bow);
}

// Each state machine defines exactly the parameters its component sets.
struct MachineCase {
    // Resource path without an extension. It has to start with "animators/", because the suite
    // cuts those ten characters off to name the case: "animators/demon" runs as "demon".
    const char* asset;
    // Names are compared with their case: the demon's are lower case, the soul's are capitalised.
    std::set<std::string> triggers;
    std::set<std::string> booleans;
};

class EnemyStateMachines : public HeroWorld, public ::testing::WithParamInterface<MachineCase> {};

// Sorts the controller's parameters by type and compares whole sets, so a missing name fails as
// well as an extra one, while their order in the asset does not matter. A parameter that is
// neither a trigger nor a boolean fails by its name, and the loop goes on to report the rest.
TEST_P(EnemyStateMachines, DefineExactlyTheNamedParameters) {
    auto* controller = engine::Resources::Load<engine::AnimatorController>(GetParam().asset);
    ASSERT_NE(controller, nullptr);
    std::set<std::string> triggers, booleans;
    for (const auto& p : controller->parameters) {
        if (p.type == AnimatorControllerParameterType::Trigger) triggers.insert(p.name);
        else if (p.type == AnimatorControllerParameterType::Bool) booleans.insert(p.name);
        else ADD_FAILURE() << p.name;
    }
    EXPECT_EQ(triggers, GetParam().triggers);
    EXPECT_EQ(booleans, GetParam().booleans);
}

INSTANTIATE_TEST_SUITE_P(Content, EnemyStateMachines,
                         ::testing::Values(MachineCase{"animators/demon", {"walk", "attack", "death"},
                                                       {"isChasing", "isClimbing"}},
                                           MachineCase{"animators/soul", {"Attack", "Death"}, {}}),
                         [](const auto& info) { return std::string(info.param.asset).substr(10); });

TEST_F(EnemyTemplateTest, TheSoulsAttackLandsOnceAndTheBowsShotCarriesItsBehaviour) {
    auto* soul = engine::Resources::Load<engine::AnimatorController>("animators/soul");
    ASSERT_NE(soul, nullptr);
    // Adds one for an AttackPlayer event inside the clip named Attack and zero for other events.
    // Exactly one must remain: with none the soul's attack would never land, with two it would
    // land twice.
    int attacks = 0;
    for (const auto& clip : soul->clips)
        for (const auto& e : clip.events) attacks += e.functionName == "AttackPlayer" && clip.name == "Attack";
    EXPECT_EQ(attacks, 1);
    auto* bow = engine::Resources::Load<engine::AnimatorController>("animators/bow");
    ASSERT_NE(bow, nullptr);
    const auto& layer = bow->layers.at(0);
    // Stops the test unless the first state is the default one, so the behaviour checked next
    // belongs to the state that plays first. The at(0) calls throw on an empty list instead of
    // reading past it.
    ASSERT_EQ(layer.defaultState, layer.states.at(0).name);   // played from the start when shown
    EXPECT_EQ(layer.states[0].behaviours, std::vector<std::string>{"BowAnimationController"});
}

// ------------------------------------------------------------------ level sources

LevelSource Read(const std::string& enemies) {
    // Splices the enemies, a JSON array as text, into a small two-layer level. The outer index is
    // y, and the rows run from the highest z down: "S#" is z 0 and "#E" is z 1. The lone # of the
    // upper layer is therefore the tile (1, 1, 1), which covers (1, 0, 1), while (0, 1, 0) is
    // empty.
    return ReadLevelSource(Json::parse(R"({"layers": [["#E", "S#"], [".#", ".."]], "enemies": )" + enemies + "}"),
                           "assets/levels/test.json");
}

// Counts from the end, because the enemies come last in the objects, in the order they were
// listed: of two, the first is 1 and the second is 0. The index must be below the number of
// objects. The result refers into the level, which has to outlive it.
const Json& Placed(const LevelSource& level, std::size_t i) {
    const Json& objects = level.document["objects"];
    return objects[objects.size() - 1 - i];
}

TEST(EnemyPlacementTest, EnemiesAreTemplateCopiesStandingOnTheirTileFacingTheirHeading) {
    LevelSource level = Read(R"([
        {"kind": "demon", "on": [1, 0, 0], "facing": "West", "name": "Gate"},
        {"kind": "soul", "on": [0, 0, 0], "facing": "North", "fields": {"m_detectionRange": 2}}])");
    const Json& demon = Placed(level, 1);
    EXPECT_EQ(demon["template"], "templates/demon.json");
    EXPECT_EQ(demon["name"], "Gate");
    // The cell (1, 0, 0) plus half a tile up, which is its top face.
    EXPECT_EQ(demon["transform"]["position"], Json::parse("[1.0, 0.5, 0.0]"));
    // Headings are degrees clockwise from North: East 90, South 180, West 270.
    EXPECT_EQ(demon["transform"]["rotation"], Json::parse("[0.0, 270.0, 0.0]"));
    const Json& soul = Placed(level, 0);
    EXPECT_EQ(soul["template"], "templates/soul.json");
    // A soul watches along its own -x: a quarter turn more than a demon facing the same way.
    EXPECT_EQ(soul["transform"]["rotation"], Json::parse("[0.0, 90.0, 0.0]"));
    // The fields given with an enemy become overrides on its SoulEnemy component.
    EXPECT_EQ(soul["components"][0], Json::parse(R"({"type": "SoulEnemy", "fields": {"m_detectionRange": 2}})"));
}

struct PlacementError {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    const char* enemies;
    // The message without the file prefix, which the test puts in front.
    const char* error;
};

class EnemyPlacementErrors : public ::testing::TestWithParam<PlacementError> {};

TEST_P(EnemyPlacementErrors, NameTheFileAndThePlace) {
    // Stays in place when the read succeeds, so a source that is wrongly accepted fails the
    // comparison with a readable text.
    std::string what = "no error";
    try {
        Read(GetParam().enemies);
    } catch (const engine::ContentError& e) {
        what = e.what();
    }
    // The full text is compared, so a change of wording in the reader has to be repeated in the
    // table below.
    EXPECT_EQ(what, std::string("assets/levels/test.json: ") + GetParam().error);
}

// An error names the field when its value is wrong, as in enemies[0].on, and only the entry when a
// key is missing or unknown or the tile's top is taken.
INSTANTIATE_TEST_SUITE_P(
    Content, EnemyPlacementErrors,
    ::testing::Values(
        PlacementError{"NoTile", R"([{"kind": "demon", "on": [0, 1, 0]}])",
                       "field 'enemies[0].on': no tile at (0, 1, 0) for the demon to stand on"},
        PlacementError{"CoveredTop", R"([{"kind": "soul", "on": [1, 0, 1]}])",
                       "field 'enemies[0]': the top of the tile at (1, 0, 1) cannot be stood on (disabled, or a "
                       "tile lies on it)"},
        PlacementError{"SideFace", R"([{"kind": "demon", "on": [1, 0, 0], "face": "EastOfTile"}])",
                       "field 'enemies[0].face': an enemy starts on the top of a tile, not on its EastOfTile face"},
        PlacementError{"UnknownKind", R"([{"kind": "dragon", "on": [1, 0, 0]}])",
                       "field 'enemies[0].kind': unknown enemy kind \"dragon\" (\"demon\" or \"soul\")"},
        PlacementError{"NoCell", R"([{"kind": "demon"}])",
                       "field 'enemies[0]': missing \"on\": the cell of the tile the enemy stands on"},
        PlacementError{"BadFacing", R"([{"kind": "demon", "on": [1, 0, 0], "facing": "Up"}])",
                       "field 'enemies[0].facing': 'Up' is not one of 'East', 'North', 'West', 'South'"},
        PlacementError{"UnknownKey", R"([{"kind": "demon", "on": [1, 0, 0], "heading": 90}])",
                       "field 'enemies[0]': unknown key 'heading'"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EnemyPlacementTest, TheEnemyLevelsValidateClean) {
    for (const char* level : {"assets/levels/demon_corridor.json", "assets/levels/soul_watch.json"}) {
        // Declared outside the macro so that the loop after it can report the findings one by one.
        std::vector<GridFinding> findings;
        ASSERT_NO_THROW(findings = ValidateLevelSource(level)) << level;
        for (auto& f : findings) ADD_FAILURE() << level << ": " << f.text;
    }
}

}  // namespace
