// The hero's reach searches, charges, lantern, arrows and dying once.
#include "game/player/PlayerController.h"

#include "engine/core/Find.h"
#include "game/bow/BowOfArtemisController.h"
#include "game/bow/BowTarget.h"
#include "game/events/EventDispatcher.h"
#include "game/events/GameEvents.h"
#include "game/grid/GridEntity.h"
#include "game/grid/Tile.h"
#include "game/input/InputManager.h"
#include "game/levers/FiendController.h"
#include "game/levers/Lever_Manager.h"
#include "engine/content/Instantiate.h"
#include "game/narrative/HeadsUpDisplay.h"
#include "game/player/PlayerDeathScript.h"
#include "game/player/PlayerInventory.h"
#include "support/HeroWorld.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <map>
#include <tuple>

namespace {

using namespace Quenvale::Events;

// Counts the game-over events that reach it. Adding and removing bind the same method on the same
// object, so the removal names the very listener that was added.
class GameOverCounter : public engine::Component {
public:
    int count = 0;
    void OnGameOver(const GameOverEvent&) { ++count; }

protected:
    void OnEnable() override {
        EventDispatcher::AddListener<GameOverEvent>(EventDispatcher::Action<GameOverEvent>::Bind<&GameOverCounter::OnGameOver>(this));
    }
    void OnDisable() override {
        EventDispatcher::RemoveListener<GameOverEvent>(
            EventDispatcher::Action<GameOverEvent>::Bind<&GameOverCounter::OnGameOver>(this));
    }
};

// Records the build index of each requested scene load, in order, and expects every request to
// name its scene by index with no scene reference.
class SceneLoadCounter : public engine::Component {
public:
    std::vector<int> buildIndices;
    void OnLoadScene(const LoadSceneEvent& e) {
        EXPECT_EQ(e.SceneReference(), nullptr);
        buildIndices.push_back(e.BuildIndex());
    }

protected:
    void OnEnable() override {
        EventDispatcher::AddListener<LoadSceneEvent>(
            EventDispatcher::Action<LoadSceneEvent>::Bind<&SceneLoadCounter::OnLoadScene>(this));
    }
    void OnDisable() override {
        EventDispatcher::RemoveListener<LoadSceneEvent>(
            EventDispatcher::Action<LoadSceneEvent>::Bind<&SceneLoadCounter::OnLoadScene>(this));
    }
};

// Gives the reach searches a world to look through: levers and targets are registered on tiles,
// and tests read the marks the searches leave on them.
class ReachTest : public HeroWorld {
protected:
    // A plus of tiles 12 long each way around the hero, and the four diagonal neighbours.
    void SetUp() override {
        AddRow({-12, 0, 0}, {12, 0, 0});
        // The row along x already holds the origin, so the two rows along z start at -1 and 1 to
        // avoid a second tile under the hero.
        AddRow({0, 0, -12}, {0, 0, -1});
        AddRow({0, 0, 1}, {0, 0, 12});
        for (glm::ivec3 c : {glm::ivec3(1, 0, 1), glm::ivec3(-1, 0, 1), glm::ivec3(1, 0, -1), glm::ivec3(-1, 0, -1)})
            AddTile(c);
        AddHero({0, 0, 0});
        Step();
    }

    // Compares positions rounded to whole cells and returns null where no tile lies. Occupant uses
    // the result unchecked, so it may only be given cells that SetUp or the test has tiled.
    Tile* TileAt(glm::ivec3 cell) {
        for (auto* tile : engine::FindObjectsOfType<Tile>())
            if (glm::ivec3(glm::round(tile->transform().position())) == cell) return tile;
        return nullptr;
    }

    // An object registered on the tile in the cell, as a grid entity would be.
    engine::GameObject& Occupant(std::string name, glm::ivec3 cell) {
        engine::GameObject& go = engine().CreateObject(std::move(name));
        go.transform().SetPosition(glm::vec3(cell) + glm::vec3(0, 0.5f, 0));
        TileAt(cell)->AddObject(&go);
        return go;
    }
    // Without the enemy component the object is a bow target that no search should mark.
    BowTarget& AddDemon(glm::ivec3 cell, bool withEnemy = true) {
        engine::GameObject& go = Occupant(fmt::format("demon {} {}", cell.x, cell.z), cell);
        if (withEnemy) go.AddComponent<TestDemon>();
        return go.AddComponent<BowTarget>();
    }
    Lever_Manager& AddLever(glm::ivec3 cell) {
        return Occupant(fmt::format("lever {} {}", cell.x, cell.z), cell).AddComponent<Lever_Manager>();
    }
    // Collecting an arrow also runs the enemy search, so targets must be placed, and killed if
    // need be, before this call.
    void GiveArrows(int n) {
        for (int i = 0; i < n; ++i) inventory->CollectArrow();
    }
};

// Targets at 10 and 11 tiles pin the limit from both sides. Of the seven, only (10, 0), (0, -10)
// and (-1, 0) are on a straight line and near enough, hence the count of three at the end.
TEST_F(ReachTest, BowReachIsTenTilesInStraightLines) {
    std::map<std::tuple<int, int, int>, BowTarget*> targets;
    for (glm::ivec3 c : {glm::ivec3(10, 0, 0), glm::ivec3(11, 0, 0), glm::ivec3(0, 0, -10), glm::ivec3(0, 0, 11),
                         glm::ivec3(-1, 0, 0), glm::ivec3(1, 0, 1), glm::ivec3(-1, 0, -1)})
        targets[{c.x, c.y, c.z}] = &AddDemon(c);
    GiveArrows(1);
    auto marked = [&](int x, int z) { return targets.at({x, 0, z})->CanShoot(); };
    EXPECT_TRUE(marked(10, 0));
    EXPECT_FALSE(marked(11, 0));
    EXPECT_TRUE(marked(0, -10));
    EXPECT_FALSE(marked(0, 11));
    EXPECT_TRUE(marked(-1, 0));
    EXPECT_FALSE(marked(1, 1)) << "a diagonal neighbour is never in reach";
    EXPECT_FALSE(marked(-1, -1));
    EXPECT_EQ(player->inRangeBowTargets().size(), 3u);
}

TEST_F(ReachTest, LeverReachIsThreeTiles) {
    Lever_Manager& at3 = AddLever({0, 0, 3});
    Lever_Manager& at4 = AddLever({-4, 0, 0});
    Lever_Manager& diagonal = AddLever({1, 0, -1});
    // The lever search needs a charge to mark anything, and the tests run it explicitly after
    // changing the count.
    player->SetCompanionChargesLeft(1);
    player->RecalculateInRangeLevers();
    EXPECT_TRUE(at3.canSendDevilCompanionTo);
    EXPECT_FALSE(at4.canSendDevilCompanionTo);
    EXPECT_FALSE(diagonal.canSendDevilCompanionTo);

    // Without charges the search unmarks what it marked; a count below zero does not close it.
    player->SetCompanionChargesLeft(0);
    player->RecalculateInRangeLevers();
    EXPECT_FALSE(at3.canSendDevilCompanionTo);
    player->SetCompanionChargesLeft(-1);
    player->RecalculateInRangeLevers();
    EXPECT_TRUE(at3.canSendDevilCompanionTo);
}

// The target stands next to the hero, so distance can't be why it is unmarked; only the arrow
// count changes.
TEST_F(ReachTest, WithoutArrowsNothingIsMarkedAndEarlierMarksGo) {
    BowTarget& near = AddDemon({1, 0, 0});
    player->RecalculateInRangeEnemies();
    EXPECT_FALSE(near.CanShoot());
    GiveArrows(1);
    EXPECT_TRUE(near.CanShoot()) << "collecting an arrow searches again";
    inventory->RemoveArrow();
    player->RecalculateInRangeEnemies();
    EXPECT_FALSE(near.CanShoot());
    EXPECT_TRUE(player->inRangeBowTargets().empty());
}

TEST_F(ReachTest, OnlyLivingEnemiesAreMarked) {
    BowTarget& dead = AddDemon({2, 0, 0});
    BowTarget& notAnEnemy = AddDemon({0, 0, 2}, false);
    BowTarget& alive = AddDemon({-2, 0, 0});
    // Has to come before GiveArrows, whose search reads whether the enemy is alive.
    dead.GetComponent<TestDemon>()->alive = false;
    GiveArrows(3);
    EXPECT_FALSE(dead.CanShoot());
    EXPECT_FALSE(notAnEnemy.CanShoot());
    EXPECT_TRUE(alive.CanShoot());
}

// The extra tile stands at x = 3, between the hero at 0 and the target at 6, and one level higher.
TEST_F(ReachTest, ATargetBehindAWallOfTilesIsStillMarked) {
    AddTile({3, 1, 0});   // the ray runs at the height of the hero's tile, through every tile
    BowTarget& target = AddDemon({6, 0, 0});
    GiveArrows(1);
    EXPECT_TRUE(target.CanShoot());
}

TEST_F(ReachTest, OnAWallNothingIsInReach) {
    BowTarget& target = AddDemon({1, 0, 0});
    Lever_Manager& lever = AddLever({0, 0, 1});
    GiveArrows(1);
    player->SetCompanionChargesLeft(1);
    player->RecalculateInRangeLevers();
    ASSERT_TRUE(target.CanShoot());
    ASSERT_TRUE(lever.canSendDevilCompanionTo);
    for (const char* face : {"EastOfTile", "SouthOfTile"}) {
        SCOPED_TRACE(face);
        // Changes only the recorded face; the hero stays where he is, so the targets remain at the
        // same distance. Going back to OnTile at the end of each pass restores the target's mark,
        // so the next face has a mark to remove.
        AuthorFields(*grid, {{"myOrientation", face}});
        player->OnNewTurnStart();
        EXPECT_FALSE(target.CanShoot());
        EXPECT_FALSE(lever.canSendDevilCompanionTo);
        AuthorFields(*grid, {{"myOrientation", "OnTile"}});
        player->OnNewTurnStart();
        EXPECT_TRUE(target.CanShoot());
    }
}

TEST_F(ReachTest, EveryTurnStartSearchesBothReaches) {
    BowTarget& target = AddDemon({0, 0, 5});
    Lever_Manager& lever = AddLever({0, 0, -2});
    GiveArrows(1);
    player->SetCompanionChargesLeft(1);
    // Collecting the arrow has already marked the target; clearing that leaves the turn start as
    // the only thing that can mark it again.
    target.SetCanShoot(false);
    // Marks are written straight onto the target and lever; a lever's turn has no sender.
    EventDispatcher::Dispatch(BeginTurnEvent(nullptr));
    Settle();
    EXPECT_TRUE(target.CanShoot());
    EXPECT_TRUE(lever.canSendDevilCompanionTo);
}

// The first kill is a plain death and the second a fall, so a second run would show as a fall
// sound, another log line or another game over.
TEST_F(ReachTest, ASecondKillDoesNothingAndMarksStayAsTheyWere) {
    auto& counter = engine().CreateObject("counter").AddComponent<GameOverCounter>();
    BowTarget& target = AddDemon({1, 0, 0});
    GiveArrows(1);
    ASSERT_TRUE(target.CanShoot());

    player->KillPlayer(false);
    player->KillPlayer(true);
    Settle();
    EXPECT_EQ(counter.count, 1);
    EXPECT_EQ(CountPlaying(AudioTag::PlayerDeath), 1);
    EXPECT_EQ(CountPlaying(AudioTag::PlayerFall), 0) << "no second sound";
    EXPECT_EQ(log.Count("Player died"), 1);
    EXPECT_TRUE(player->IsKilled());

    // With no arrows left, a living hero's search would clear the mark, so the mark that stays
    // shows that the search did not run.
    inventory->RemoveArrow();
    player->OnNewTurnStart();
    EXPECT_TRUE(target.CanShoot()) << "a dead hero's searches change no mark";
    // The target is still marked, so the click is not turned away for lack of a mark; the arrow
    // count must stay at 0 and not drop to -1.
    target.OnClick();
    EXPECT_EQ(inventory->GetNumberOfArrows(), 0) << "a dead hero shoots nothing, and never below zero";
    EXPECT_EQ(CountPlaying(AudioTag::BowShoot), 0);
}

// The kill only announces the game over; the death script on the hero turns it into a load request
// for the scene that is active now.
TEST_F(ReachTest, TheGameOverReloadsTheActiveScene) {
    hero->AddComponent<PlayerDeathScript>();
    auto& loads = engine().CreateObject("loads").AddComponent<SceneLoadCounter>();
    player->KillPlayer(false);
    Settle();
    EXPECT_EQ(loads.buildIndices, std::vector<int>{engine().activeSceneBuildIndex()});
}

// A single tile is enough here, since these tests look at counters and not at reach. The display
// and the fiend exist before the hero does, and the fiend becomes his child and is linked to the
// player before the first Step.
class EquipmentTest : public HeroWorld {
protected:
    void SetUp() override {
        AddTile({0, 0, 0});
        display = engine::Instantiate("templates/HeadsUpDisplay.json")->GetComponent<HeadsUpDisplay>();
        engine::GameObject& fiend = engine().CreateObject("Fiend");
        companion = &fiend.AddComponent<FiendController>();
        AddHero({0, 0, 0});
        fiend.transform().SetParent(&hero->transform());
        AuthorFields(*player, {{"m_PlayerCompanion", "fiend"}}, companion);
        Step();
    }
    HeadsUpDisplay* display = nullptr;
    FiendController* companion = nullptr;
};

TEST_F(EquipmentTest, ChargesShowOnTheDisplayAndNoChargesHideTheFiend) {
    player->SetCompanionChargesLeft(2);
    EXPECT_TRUE(display->CompanionChargesPanel()->activeSelf());
    EXPECT_EQ(display->CompanionChargesText()->text(), "Charges: 2");
    EXPECT_TRUE(companion->gameObject().activeSelf());
    player->SetCompanionChargesLeft(0);
    EXPECT_FALSE(display->CompanionChargesPanel()->activeSelf());
    EXPECT_FALSE(companion->gameObject().activeSelf());
}

// Spending the last charge takes the count from 1 to 0, the value that hides the fiend in the test
// above. The send must still go through: the fiend is busy and holds its lever.
TEST_F(EquipmentTest, SendingTheFiendWithTheLastChargeStillSendsIt) {
    Lever_Manager& lever = engine().CreateObject("lever").AddComponent<Lever_Manager>();
    player->SetCompanionChargesLeft(1);
    player->SendDevilCompanionTo(&lever);
    EXPECT_EQ(player->CompanionChargesLeft(), 0);
    EXPECT_EQ(display->CompanionChargesText()->text(), "Charges: 0");
    EXPECT_FALSE(companion->IsAvailable());
    EXPECT_EQ(companion->LeverToGoTo(), &lever);
}

// Unlike the charges panel, the arrow panel stays visible once the count is back at zero.
TEST_F(EquipmentTest, ArrowsCountOnTheDisplayDownToZero) {
    inventory->CollectArrow();
    EXPECT_TRUE(display->ArrowCounterPanel()->activeSelf());
    EXPECT_EQ(display->ArrowCounterText()->text(), "1");
    inventory->RemoveArrow();
    EXPECT_EQ(display->ArrowCounterText()->text(), "0");
    EXPECT_TRUE(display->ArrowCounterPanel()->activeSelf());
}

// Uses the reach fixture because it links no companion to the player. The charge goes from 2 to 1
// although nobody can be sent, and the log has the message exactly once.
TEST_F(ReachTest, AMissingFiendIsReportedAndTheChargeIsStillSpent) {
    player->SetCompanionChargesLeft(2);
    player->SendDevilCompanionTo(&AddLever({0, 0, 1}));
    EXPECT_EQ(player->CompanionChargesLeft(), 1);
    EXPECT_EQ(log.Count("Fiend prefab does not have a fiend controller"), 1);
}

}  // namespace
