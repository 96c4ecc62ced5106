// Moving platforms and shooting lava: the stops they visit, how long they travel inside their
// own turns, what rides on a platform, the riding rule, and the lava that kills only at rest.
#include "game/level/MovingPlatform.h"

#include "engine/physics/Layers.h"
#include "game/grid/GridEntity.h"
#include "game/grid/Tile.h"
#include "game/input/InputManager.h"
#include "game/level/DeathTrigger.h"
#include "game/level/ShootingLava.h"
#include "game/level/StopSequence.h"
#include "game/player/PlayerController.h"
#include "support/HeroWorld.h"
#include "support/LevelObjects.h"

#include <gtest/gtest.h>

namespace {

using Lines = std::vector<std::string>;
using D = InputDirections;

// Stop 0 is the starting position and the authored points follow it. Two points give stops 0, 1,
// 2: without loop the target turns round at each end (1, 2, 1, 0, 1), with loop it wraps from 2 to
// 0. With no points, 0 is the only stop and the target stays there.
TEST(StopSequenceTest, BackAndForthOrCycling) {
    struct Case {
        int authored;
        bool loop;
        std::vector<int> targets;
    };
    for (const Case& c : {Case{2, false, {1, 2, 1, 0, 1}}, Case{2, true, {1, 2, 0, 1, 2}},
                          Case{1, false, {1, 0, 1, 0}}, Case{0, false, {0, 0}}, Case{0, true, {0, 0}}}) {
        StopSequence s;
        // All authored points share one position, since the order of targets depends on their
        // number and not on where they lie.
        s.Begin({0, 0, 0}, std::vector<glm::vec3>(static_cast<std::size_t>(c.authored), glm::vec3(1)));
        std::vector<int> seen;
        for (std::size_t i = 0; i < c.targets.size(); ++i) {
            s.AdvanceTarget(c.loop);
            seen.push_back(s.currentTarget);
        }
        EXPECT_EQ(seen, c.targets) << c.authored << " points, loop " << c.loop;
    }
}

// Builds a platform carrying one tile at the end of a row. Tests author the points and place the
// hero first, then Step, and only then call Move.
class TravelTest : public HeroWorld {
protected:
    // A row of tiles along x from 0 to 4 at z = 0; the platform's tile starts at (5, 0, 0).
    void SetUp() override {
        AddRow({0, 0, 0}, {4, 0, 0});
        engine::GameObject& go = engine().CreateObject("Platform");
        go.transform().SetPosition({5, 0, 0});
        platform = &go.AddComponent<MovingPlatform>();
        platformTile = &AddTile({5, 0, 0});
        // As a child of the platform the tile moves with it, and whatever is a child of the tile
        // moves too.
        platformTile->transform().SetParent(&go.transform());
    }
    // Takes only the points after home: once the first Step has run, waypoints() has the starting
    // position in front of them.
    void Points(const engine::Json& points, bool loop = false) {
        AuthorFields(*platform, {{"waypoints", points}, {"loop", loop}});
    }
    // The hero gets a body because a platform can be blocked by one, as the last BlockedTest case
    // expects.
    void Hero(glm::ivec3 cell) {
        AddHero(cell, EntityOrientation::OnTile, [](engine::GameObject& go) { AddBody(go); });
    }
    // Frames until the platform has arrived, or -1.
    int FramesToArrive(int max = 200) {
        for (int i = 1; i <= max; ++i) {
            Step();
            // Checked after the step, so a platform that is not travelling gives 1 and not -1.
            // Tests therefore check the position as well as the count.
            if (!platform->isMoving()) return i;
        }
        return -1;
    }

    MovingPlatform* platform = nullptr;
    Tile* platformTile = nullptr;
};

TEST_F(TravelTest, APlatformEasesOneUnitInAboutTwoThirdsOfASecondAndSnapsOntoItsStop) {
    Points({{5, 0, 1}});
    TurnRecorder& turns = AddRecorder();
    Step();
    EXPECT_EQ(platform->waypoints(), (std::vector<glm::vec3>{{5, 0, 0}, {5, 0, 1}})) << "home in front";
    platform->Move();
    // Delivers the turn events so far, which shows that the turn opens with the move and is still
    // open while the platform travels.
    Settle();
    EXPECT_EQ(turns.lines, Lines{"Begin none"});
    const int frames = FramesToArrive();
    // At 60 frames a second this allows roughly 38.4 to 42 frames.
    EXPECT_NEAR(frames / 60.0f, 0.67f, 0.03f);
    // An exact comparison: easing that merely came close to the stop would fail it.
    EXPECT_EQ(platform->transform().position(), glm::vec3(5, 0, 1));
    EXPECT_EQ(turns.lines, (Lines{"Begin none", "End none"}));
}

TEST_F(TravelTest, AStopRightAboveACrackingFloorsTriggerIsNotBlockedByIt) {
    Points({{5, 0, 1}});
    // A cracked floor's volume (on its tile's layer) one cell below the stop reaches up into it.
    engine::GameObject& crack = AddTriggerBox(engine(), "Crack volume", {5, -1, 1});
    // Sharing the tiles' layer, the volume cannot be told from a real obstacle by layer; what sets
    // it apart is being a trigger.
    crack.SetLayer(engine::Layers::Tiles);
    crack.transform().Translate({0, 0.3f, 0});
    Step();
    platform->Move();
    EXPECT_GT(FramesToArrive(), 0);
    EXPECT_EQ(platform->transform().position(), glm::vec3(5, 0, 1));
    EXPECT_EQ(log.Count("Moving platform Platform is blocked by Crack volume"), 0);
}

// The second Move advances the target from 1 to 2 in mid-flight. The turn already open carries on,
// so there is one Begin and one End for both moves.
TEST_F(TravelTest, MovedTwiceBeforeArrivingItHeadsForTheNewerStopInOneTurn) {
    Points({{5, 0, 1}, {5, 0, 2}});
    TurnRecorder& turns = AddRecorder();
    Step();
    platform->Move();
    // Five frames are far fewer than the forty or so that one unit takes, so the platform is still
    // on its way.
    Step(5);
    platform->Move();
    FramesToArrive();
    Settle();
    EXPECT_EQ(platform->currentTarget(), 2);
    EXPECT_EQ(platform->transform().position(), glm::vec3(5, 0, 2));
    EXPECT_EQ(turns.lines, (Lines{"Begin none", "End none"}));
}

// With one authored point the stops are 0 and 1, so the second Move turns round and heads for
// home.
TEST_F(TravelTest, AtItsLastStopWithoutLoopItGoesBack) {
    Points({{5, 0, 1}});
    Step();
    platform->Move();
    FramesToArrive();
    platform->Move();
    FramesToArrive();
    EXPECT_EQ(platform->currentTarget(), 0);
    EXPECT_EQ(platform->transform().position(), glm::vec3(5, 0, 0));
    EXPECT_FALSE(platform->movingForward());
}

TEST_F(TravelTest, TheHeroRidesRegisteredOnItsTileAndStepsOffWhereItNowIs) {
    Points({{5, 0, 1}});
    AddTile({6, 0, 1});   // only next to the platform's stop
    Hero({5, 0, 0});
    Step();
    ASSERT_EQ(grid->CurrentTile(), platformTile);
    platform->Move();
    FramesToArrive();
    EXPECT_EQ(hero->transform().position(), glm::vec3(5, 0.5f, 1));
    EXPECT_EQ(grid->CurrentTile(), platformTile);
    // The step is worked out from where the tile is now: east of (5, 0, 1) is the tile at (6, 0,
    // 1), while east of the platform's home there is none.
    ASSERT_TRUE(grid->WalkInDirection(D::East));
    EXPECT_EQ(hero->transform().position(), glm::vec3(6, 0.5f, 1));
    ASSERT_TRUE(grid->WalkInDirection(D::West)) << "and back onto it";
    EXPECT_EQ(grid->CurrentTile(), platformTile);
}

// A rider is normally carried as a child of the tile. A cracked tile takes no children, so the
// platform has to move this hero by other means.
TEST_F(TravelTest, AnEntityOnACrackedPlatformTileIsCarriedToo) {
    Points({{5, 0, 1}});
    AuthorFields(*platformTile, {{"m_IsCrackedTile", true}});
    Hero({4, 0, 0});
    Step();
    ASSERT_TRUE(grid->WalkInDirection(D::East));
    ASSERT_FALSE(hero->transform().IsChildOf(platformTile->transform())) << "a cracked tile takes no children";
    platform->Move();
    FramesToArrive();
    EXPECT_EQ(hero->transform().position(), glm::vec3(5, 0.5f, 1)) << "not left in the air";
}

// The obstacle is the name expected in the log, and it also picks the setup: "tile 5 1 1" adds
// that tile, and "Hero" makes a first move before the one under test.
struct BlockCase {
    const char* what;
    glm::ivec3 hero;
    engine::Json points;
    std::string obstacle;
};

class BlockedTest : public TravelTest, public ::testing::WithParamInterface<BlockCase> {};

// A refused move must leave no trace but its log line: same position, same target, no turn begun.
// The obstacle may lie in the way of the rider, of the platform's tile, or be the hero himself.
TEST_P(BlockedTest, AMoveThatWouldCarrySomethingThroughATileOrABodyIsRefused) {
    const BlockCase& c = GetParam();
    Points(c.points);
    if (c.obstacle == "tile 5 1 1") AddTile({5, 1, 1});
    Hero(c.hero);
    TurnRecorder& turns = AddRecorder();
    Step();
    // The hero on (4, 0, 0) has his body in the cell above. The first move lifts the platform to
    // (5, 1, 0), level with that body, so that the second, to (4, 1, 0), runs into it. The
    // recorded turn of the first is cleared, leaving only what the refused move adds.
    if (c.obstacle == "Hero") {
        platform->Move();   // up beside the hero's body first
        FramesToArrive();
        Settle();
        turns.lines.clear();
    }
    const glm::vec3 before = platform->transform().position();
    const int target = platform->currentTarget();
    platform->Move();
    Settle();
    EXPECT_FALSE(platform->isMoving());
    EXPECT_EQ(platform->transform().position(), before);
    EXPECT_EQ(platform->currentTarget(), target);
    EXPECT_EQ(turns.lines, Lines{});
    EXPECT_EQ(log.Count("Moving platform Platform is blocked by " + c.obstacle), 1);
}

// Instances are named by index because test names allow only letters, digits and underscores,
// which the descriptions with their spaces would break.
INSTANTIATE_TEST_SUITE_P(
    RidingRule, BlockedTest,
    ::testing::Values(BlockCase{"a rider carried into a wall above the way", {5, 0, 0}, {{5, 0, 2}}, "tile 5 1 1"},
                      BlockCase{"its tile slid into the row", {0, 0, 0}, {{4, 0, 0}}, "tile 4 0 0"},
                      BlockCase{"its tile carried into the hero beside it", {4, 0, 0}, {{5, 1, 0}, {4, 1, 0}}, "Hero"}),
    [](const auto& info) { return std::to_string(info.index); });

// Two rows meet at the origin: the lava flies above the one along z, while a hero at (3, 0, 0)
// stands on the other, clear of its path.
class LavaTest : public HeroWorld {
protected:
    // Lava one cell above the row (where bodies stand), its death trigger a child of it.
    void SetUp() override {
        AddRow({0, 0, 0}, {0, 0, 4});
        AddRow({1, 0, 0}, {3, 0, 0});
        engine::GameObject& go = engine().CreateObject("Lava");
        go.SetLayer(engine::Layers::IgnoreRaycast);
        go.transform().SetPosition({0, 1, 0});
        lava = &go.AddComponent<ShootingLava>();
        engine::GameObject& volume = AddTriggerBox(engine(), "Lava volume", {0, 0, 0});
        // Parented so that the killing volume travels with the lava.
        volume.transform().SetParent(&go.transform());
        trigger = &volume.AddComponent<DeathTrigger>();
        AuthorFields(*trigger, {{"m_killTarget", "Player"}});
        AuthorFields(*lava, {{"m_deathTrigger", "volume"}}, trigger);
    }
    void Hero(glm::ivec3 cell) {
        AddHero(cell, EntityOrientation::OnTile, [](engine::GameObject& go) { AddBody(go); });
    }
    // The hero's move as the turn protocol announces it.
    void HeroMoved() {
        // Only announces a finished move; the hero stays on his cell. That is what sets the lava
        // off.
        input->OnFinishedMove();
        Settle();
    }
    ShootingLava* lava = nullptr;
    DeathTrigger* trigger = nullptr;
};

TEST_F(LavaTest, ItShootsAtTenUnitsASecondFacingItsWayAndSetsItsTriggersSound) {
    AuthorFields(*lava, {{"positions", {{0, 1, 3}}}});
    Hero({3, 0, 0});
    TurnRecorder& turns = AddRecorder();
    Step();
    EXPECT_TRUE(trigger->playSFX());
    EXPECT_EQ(trigger->killSFX(), AudioTag::Lava);
    input->OnFinishedMove();
    EXPECT_TRUE(lava->isMoving());
    EXPECT_NEAR(lava->transform().eulerAngles().y, 90.0f, 1e-3f) << "heading +z, a quarter turn on";
    int frames = 0;
    while (lava->isMoving() && frames < 100) {
        Step();
        ++frames;
    }
    // Three units at ten units a second take 0.3 s, or 18 frames, give or take one and a half.
    EXPECT_NEAR(frames / 60.0f, 0.3f, 1.5f / 60.0f);
    EXPECT_EQ(lava->transform().position(), glm::vec3(0, 1, 3));
    Settle();
    // The lava's turn begins before the hero's ends, so the two overlap with no gap between them.
    EXPECT_EQ(turns.lines, (Lines{"Begin Hero", "Moved Hero East", "Begin none", "End Hero", "End none"}));
}

// Unlike a platform, lava in flight ignores a further move: the target stays 1 and no second turn
// begins. The first flight is four units, or about 24 frames, so after three steps it is still
// under way.
TEST_F(LavaTest, AHeroMoveWhileItTravelsDoesNotAdvanceIt) {
    AuthorFields(*lava, {{"positions", {{0, 1, 4}, {0, 1, 2}}}});
    Hero({3, 0, 0});
    TurnRecorder& turns = AddRecorder();
    Step();
    HeroMoved();
    Step(3);
    HeroMoved();
    EXPECT_EQ(lava->currentTarget(), 1);
    EXPECT_EQ(std::count(turns.lines.begin(), turns.lines.end(), "Begin none"), 1);
}

// The first flight runs from z = 0 to z = 4 and crosses the hero's cell at z = 2 without stopping.
// The second ends there, and only that one may kill.
TEST_F(LavaTest, LavaLandingOnTheHeroKillsHimAndLavaPassingOverHimOrAnEmptyTileKillsNobody) {
    // From (0, 1, 0) over the hero at (0, 0, 2) to (0, 1, 4) and on to an empty tile: no kill.
    AuthorFields(*lava, {{"positions", {{0, 1, 4}, {0, 1, 2}}}});
    Hero({0, 0, 2});
    Step();
    HeroMoved();
    // Longer than the 0.4 s flight, so the lava has also come to rest before the hero is checked.
    engine().StepSeconds(1.0f);
    EXPECT_FALSE(lava->isMoving());
    EXPECT_FALSE(player->IsKilled()) << "the lava is harmless while it travels";
    // Back to (0, 1, 2), onto him.
    HeroMoved();
    engine().StepSeconds(1.0f);
    EXPECT_TRUE(player->IsKilled());
    // The flight back takes 0.2 s, and the rest of the second must not add another death.
    EXPECT_EQ(log.Count("Player died"), 1);
}

}  // namespace
