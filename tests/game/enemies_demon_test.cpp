// The demon's turn: the tile test, detection by the swept sphere after the next fixed step,
// the trail it replays, the attack that keeps its turn open, and its death.
#include "game/enemies/MovingEnemy.h"

#include "engine/anim/Animator.h"
#include "engine/content/Instantiate.h"
#include "engine/core/Errors.h"
#include "engine/physics/BoxCollider.h"
#include "game/events/EventDispatcher.h"
#include "game/grid/GridEntity.h"
#include "game/grid/Tile.h"
#include "game/input/InputManager.h"
#include "game/player/PlayerController.h"
#include "game/player/TurnController.h"
#include "support/HeroWorld.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

namespace {

using namespace Quenvale::Events;
using D = InputDirections;
using O = EntityOrientation;

class DemonTest : public HeroWorld {
protected:
    // The demon template on top of the tile in the cell, facing the heading (degrees; 0 is North).
    MovingEnemy& AddDemon(glm::ivec3 cell, float heading = 0.0f) {
        engine::GameObject* copy = engine::Instantiate("templates/demon.json", glm::vec3(cell) + glm::vec3(0, 0.5f, 0),
                                                       glm::quat(glm::radians(glm::vec3(0.0f, heading, 0.0f))));
        EXPECT_NE(copy, nullptr);
        copy->SetName("Demon");
        return *copy->GetComponent<MovingEnemy>();
    }
    static bool IsChasing(const MovingEnemy& demon) {
        return demon.GetComponent<engine::Animator>()->GetBool("isChasing");
    }
    engine::GameObject& Hero(glm::ivec3 cell) { return AddHero(cell, O::OnTile, HeroShape); }

    // A hero move as the input manager announces it once his step has played.
    void Move(D d, bool mustWalk = true) {
        if (mustWalk) {
            ASSERT_TRUE(grid->WalkInDirection(d));
        }
        AnnounceMove(d);
        Settle();
        Step(2);   // detection waits for a fixed step
        Settle();
    }
    static glm::ivec3 CellOf(const MovingEnemy& demon) {
        return glm::ivec3(glm::round(demon.Grid()->CurrentTile()->transform().position()));
    }
};

TEST_F(DemonTest, AnUnawareDemonSteppedOnDiesAndEndsItsTurn) {
    AddRow({0, 0, 0}, {0, 0, 2});
    Hero({0, 0, 1});
    MovingEnemy& demon = AddDemon({0, 0, 0});
    engine::Ref<engine::GameObject> demonObject(&demon.gameObject());
    Step();
    TurnRecorder& recorder = AddRecorder();
    Move(D::South);
    EXPECT_FALSE(demon.IsAlive());
    EXPECT_EQ(log.Count("Demon killed"), 1);
    EXPECT_EQ(CountPlaying(AudioTag::DemonDeath), 1);
    EXPECT_EQ(recorder.lines, (std::vector<std::string>{"Begin Hero", "Moved Hero South", "Begin Demon", "End Demon",
                                                       "End Hero"}));
    EXPECT_FALSE(turns->HasOpenTurns());
    EXPECT_FALSE(player->IsKilled());
    Step(62);
    EXPECT_FALSE(demonObject);   // gone a second after its death
}

TEST_F(DemonTest, TheHeroOnAnotherFaceOfTheDemonsTileIsIgnored) {
    AddRow({0, 0, 0}, {0, 0, 1});
    Hero({0, 0, 1});
    MovingEnemy& demon = AddDemon({0, 0, 0});
    Step();
    ASSERT_TRUE(grid->WalkInDirection(D::East));    // over the edge onto the east face
    Move(D::South);                                 // along it, beside the demon's tile
    ASSERT_EQ(grid->CurrentOrientation(), O::EastOfTile);
    EXPECT_TRUE(demon.IsAlive());
    EXPECT_FALSE(demon.IsFollowingPlayer());
    EXPECT_FALSE(turns->HasOpenTurns());
}

TEST_F(DemonTest, SeenTwoTilesAheadTheTrailIsQueuedAndReplayedOneStepPerMove) {
    AddRow({0, 0, 0}, {0, 0, 3});
    AddTile({1, 0, 2});
    Hero({0, 0, 2});
    MovingEnemy& demon = AddDemon({0, 0, 0});
    Step();
    Move(D::North, false);   // the hero stays; the demon looks
    EXPECT_TRUE(demon.IsFollowingPlayer());
    EXPECT_EQ(demon.MoveQueue(), (std::deque<D>{D::North, D::North}));
    EXPECT_EQ(log.Count("Demon started following player"), 1);
    EXPECT_EQ(CountPlaying(AudioTag::DemonAwake), 1);
    EXPECT_TRUE(IsChasing(demon));
    EXPECT_FALSE(turns->HasOpenTurns());   // no attack: the turn ended
    EXPECT_EQ(CellOf(demon), glm::ivec3(0, 0, 0));   // a demon that has just seen does not step

    Move(D::East);
    EXPECT_EQ(CellOf(demon), glm::ivec3(0, 0, 1));
    EXPECT_EQ(demon.MoveQueue(), (std::deque<D>{D::North, D::East}));
    EXPECT_FALSE(turns->HasOpenTurns());
    EXPECT_FALSE(player->IsKilled());
}

TEST_F(DemonTest, SeenAdjacentTheAttackStartsInTheSameTurnAndTheHeroDiesASecondLater) {
    AddRow({0, 0, 0}, {0, 0, 1});
    Hero({0, 0, 1});
    MovingEnemy& demon = AddDemon({0, 0, 0});
    Step();
    Move(D::North, false);
    EXPECT_EQ(demon.MoveQueue(), (std::deque<D>{D::North}));
    EXPECT_TRUE(turns->HasOpenTurns());   // attacking: the turn stays open
    Step(30);
    EXPECT_FALSE(player->IsKilled());
    EXPECT_EQ(CountPlaying(AudioTag::DemonAttack), 0);
    Step(15);   // the blow's sound at 0.7 s, the hero's death at 1 s
    EXPECT_EQ(CountPlaying(AudioTag::DemonAttack), 1);
    EXPECT_FALSE(player->IsKilled());
    Step(17);
    EXPECT_TRUE(player->IsKilled());
    EXPECT_TRUE(turns->HasOpenTurns());
}

TEST_F(DemonTest, AFollowingDemonWhoseStepEndsOnTheHeroAttacks) {
    AddRow({0, 0, 0}, {0, 0, 2});
    Hero({0, 0, 2});
    MovingEnemy& demon = AddDemon({0, 0, 0});
    Step();
    Move(D::North, false);
    Move(D::South);   // the hero walks back into the demon's next step
    EXPECT_EQ(CellOf(demon), glm::ivec3(0, 0, 1));
    EXPECT_TRUE(demon.IsAlive());
    EXPECT_TRUE(turns->HasOpenTurns());
    Step(62);
    EXPECT_TRUE(player->IsKilled());
}

TEST_F(DemonTest, AHeroOnASideFaceInTheLineOfSightIsNotSeenFromATopFace) {
    // Mounting the south face of the tile one up and ahead leaves the hero's shape where it
    // was; only his face changes.
    AddRow({0, 0, 0}, {0, 0, 1});
    AddTile({0, 1, 2});
    Hero({0, 0, 1});
    MovingEnemy& demon = AddDemon({0, 0, 0});
    Step();
    Move(D::North);
    ASSERT_EQ(grid->CurrentOrientation(), O::SouthOfTile);
    EXPECT_FALSE(demon.IsFollowingPlayer());
    EXPECT_FALSE(turns->HasOpenTurns());
}

TEST_F(DemonTest, ABlockedTrailStepEndsTheChaseWithAWarning) {
    AddTile({0, 0, 0});
    AddTile({0, 0, 1}, {{"m_topDirections", {"North", "East", "West"}}});   // closed to the south
    AddTile({0, 0, 2});
    AddTile({1, 0, 2});
    Hero({0, 0, 2});
    MovingEnemy& demon = AddDemon({0, 0, 0});
    Step();
    Move(D::North, false);
    ASSERT_TRUE(demon.IsFollowingPlayer());
    Move(D::East);
    EXPECT_EQ(log.Count("Stopped following player"), 1);
    EXPECT_FALSE(demon.IsFollowingPlayer());
    EXPECT_FALSE(IsChasing(demon));
    EXPECT_TRUE(demon.MoveQueue().empty());
    EXPECT_EQ(CellOf(demon), glm::ivec3(0, 0, 0));
    EXPECT_FALSE(turns->HasOpenTurns());
    // From the next turn on it looks again.
    Move(D::West);
    EXPECT_TRUE(demon.IsFollowingPlayer());
}

TEST_F(DemonTest, ADemonKilledBetweenTurnsStillSendsEndTurnAndOneMoreWhenDestroyed) {
    AddRow({0, 0, 0}, {0, 0, 3});
    Hero({0, 0, 3});
    MovingEnemy& demon = AddDemon({0, 0, 0});
    Step();
    TurnRecorder& recorder = AddRecorder();
    demon.Die();
    demon.Die();   // once only
    Settle();
    EXPECT_EQ(recorder.lines, (std::vector<std::string>{"End Demon"}));
    Step(62);
    EXPECT_EQ(recorder.lines, (std::vector<std::string>{"End Demon", "End Demon"}));
    EXPECT_EQ(log.Count("Demon killed"), 1);
}

}  // namespace

namespace {

// The hero template, whose steps play as animations, walking into demons.
class HeroStepsOnDemonTest : public DemonTest {};

TEST_F(HeroStepsOnDemonTest, ASwipeDuringTheKillingStepWaitsForThatStepsTurn) {
    // Killing the demon ends its turn, and with none open that end makes input ready; the
    // next move still may not start while the killing step plays.
    AddRow({0, 0, 0}, {0, 0, 3});
    AddTile({1, 0, 1});
    engine::GameObject* copy = engine::Instantiate("templates/hero.json", glm::vec3(0, 0.5f, 0), glm::quat(1, 0, 0, 0));
    ASSERT_NE(copy, nullptr);
    input = copy->GetComponent<InputManager>();
    MovingEnemy& demon = AddDemon({0, 0, 1}, 90.0f);   // looking east, away from the hero's line
    Step();
    TurnRecorder& recorder = AddRecorder();
    Drag({60, 60});   // North, onto the demon
    EXPECT_FALSE(demon.IsAlive());
    Drag({60, -60});   // East, while the attack plays
    for (int i = 0; i < 120; ++i) Step();
    std::vector<std::string> moves;
    for (const std::string& line : recorder.lines)
        if (line.rfind("Moved", 0) == 0) moves.push_back(line);
    EXPECT_EQ(moves, (std::vector<std::string>{"Moved Hero(Clone) North", "Moved Hero(Clone) East"}));
    EXPECT_EQ(glm::ivec3(glm::round(copy->GetComponent<GridEntity>()->CurrentTile()->transform().position())),
              glm::ivec3(1, 0, 1));
}

}  // namespace

namespace {

// The step presentation: the climbing flag, the model's heading and where its slide starts.
struct StepCase {
    const char* name;
    void (MovingEnemy::*callback)(IMovable::MovingContext);
    EntityOrientation orientation;
    InputDirections direction;
    bool climbing;
    float yaw;
    glm::vec3 start;   // the model's place right after the callback, before it slides
};

class DemonStepPresentation : public DemonTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(DemonStepPresentation, PutsTheModelWhereItStoodAndTurnsIt) {
    const StepCase& c = GetParam();
    AddTile({0, 0, 0});
    MovingEnemy& demon = AddDemon({0, 0, 0});
    Step();
    (demon.*c.callback)({c.orientation, c.direction, demon.Grid()});
    const engine::Transform& model = demon.Armature()->transform();
    EXPECT_EQ(model.localPosition(), c.start);
    EXPECT_NEAR(model.localEulerAngles().y, c.yaw, 1e-3f);
    EXPECT_EQ(demon.GetComponent<engine::Animator>()->GetBool("isClimbing"), c.climbing);
    EXPECT_TRUE(demon.GetComponent<engine::Animator>()->IsTriggerSet(engine::Animator::StringToHash("walk")));
    Step(30);   // the slide ends where the entity stands
    EXPECT_EQ(model.localPosition(), glm::vec3(0.0f));
}

using D = InputDirections;
using O = EntityOrientation;
INSTANTIATE_TEST_SUITE_P(
    Demon, DemonStepPresentation,
    ::testing::Values(
        StepCase{"WalkOnTop", &MovingEnemy::OnTranslate, O::OnTile, D::West, false, 90, {0, 0, -1}},
        StepCase{"EastFaceDown", &MovingEnemy::OnTranslate, O::EastOfTile, D::East, true, 90, {0, 1, 0}},
        StepCase{"EastFaceNorth", &MovingEnemy::OnTranslate, O::EastOfTile, D::North, true, 90, {-1, 0, 0}},
        StepCase{"EastFaceUp", &MovingEnemy::OnTranslate, O::EastOfTile, D::West, true, 90, {0, -1, 0}},
        StepCase{"EastFaceSouth", &MovingEnemy::OnTranslate, O::EastOfTile, D::South, true, 90, {1, 0, 0}},
        StepCase{"SouthFaceEast", &MovingEnemy::OnTranslate, O::SouthOfTile, D::East, true, 90, {-1, 0, 0}},
        StepCase{"SouthFaceUp", &MovingEnemy::OnTranslate, O::SouthOfTile, D::North, true, 90, {0, -1, 0}},
        StepCase{"SouthFaceWest", &MovingEnemy::OnTranslate, O::SouthOfTile, D::West, true, 90, {1, 0, 0}},
        StepCase{"SouthFaceDown", &MovingEnemy::OnTranslate, O::SouthOfTile, D::South, true, 90, {0, 1, 0}},
        StepCase{"Mount", &MovingEnemy::OnMounting, O::SouthOfTile, D::North, true, 90, {0, 0, 0}},
        StepCase{"Dismount", &MovingEnemy::OnDismounting, O::OnTile, D::South, false, 270, {0, 0, 0}},
        StepCase{"ClimbUp", &MovingEnemy::OnClimbUp, O::OnTile, D::North, false, 90, {0, -1, -1}},
        StepCase{"ClimbDown", &MovingEnemy::OnClimbDown, O::SouthOfTile, D::South, true, 90, {0, 1, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DemonTest, AStepOnAFaceOrInADirectionThatDoesNotExistIsRefused) {
    AddTile({0, 0, 0});
    MovingEnemy& demon = AddDemon({0, 0, 0});
    Step();
    EXPECT_THROW(demon.OnTranslate({static_cast<O>(3), D::East, demon.Grid()}), engine::ArgumentOutOfRange);
    EXPECT_THROW(demon.OnTranslate({O::EastOfTile, static_cast<D>(4), demon.Grid()}), engine::ArgumentOutOfRange);
}

}  // namespace
