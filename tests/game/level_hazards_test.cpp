// Cracking floors and death volumes: who cracks, who opens the hole and falls, the tile that
// leaves the grid, whom a volume kills, and an enemy's open turn that closes as it is removed.
#include "game/level/FloorCracks.h"

#include "engine/core/Find.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Layers.h"
#include "game/events/GameEvents.h"
#include "game/grid/GridEntity.h"
#include "game/grid/Tile.h"
#include "game/enemies/MovingEnemy.h"
#include "game/input/InputManager.h"
#include "game/level/DeathTrigger.h"
#include "game/level/ShootingLava.h"
#include "game/player/PlayerController.h"
#include "support/HeroWorld.h"
#include "support/LevelObjects.h"

#include <gtest/gtest.h>

namespace {

using namespace Quenvale::Events;
using D = InputDirections;

// A demon as far as the hazards care: tagged "Enemy", a body, a grid entity, an open turn of its
// own that it closes when it is disabled (as every moving enemy does).
class TurnTakingDemon : public TestDemon {
public:
    int* tally = nullptr;   // counts deaths past the demon's own end
    void Die() override {
        TestDemon::Die();
        if (tally) ++*tally;
    }
    void BeginTurn() { EventDispatcher::Dispatch(BeginTurnEvent(this)); }

protected:
    void OnDisable() override { EventDispatcher::Dispatch(EndTurnEvent(this)); }
};

class HazardTest : public HeroWorld {
protected:
    // A row along x; the cracking floor is the tile at (2, 0, 0), its looks its children.
    void SetUp() override {
        AddRow({0, 0, 0}, {1, 0, 0});
        AddRow({3, 0, 0}, {4, 0, 0});
        floor = &AddCrackingFloor({2, 0, 0});
        floorTile = floor->GetComponent<Tile>();
    }
    FloorCracks& AddCrackingFloor(glm::ivec3 cell) {
        // Held back until every part is there, as a copy of a template is.
        engine::GameObject& floorObject = engine().CreateObject("Floor");
        floorObject.SetActive(false);
        floorObject.SetLayer(engine::Layers::Tiles);
        floorObject.transform().SetPosition(glm::vec3(cell));
        floorObject.AddComponent<engine::BoxCollider>();
        Tile& tile = floorObject.AddComponent<Tile>();
        engine::Json fields = OpenTile();
        fields["m_IsCrackedTile"] = true;
        AuthorFields(tile, fields);
        auto& volume = floorObject.AddComponent<engine::BoxCollider>();
        volume.SetIsTrigger(true);
        volume.SetCenter({0, 0.75f, 0});
        volume.SetSize({0.6f, 0.4f, 0.6f});
        for (const char* look : {"Intact", "Cracked", "Hole"}) engine().CreateObject(look, &floorObject.transform());
        FloorCracks& cracks = floorObject.AddComponent<FloorCracks>();
        AuthorFields(cracks, {{"m_IntactFloor", "Intact"}}, floorObject.transform().Find("Intact"));
        AuthorFields(cracks, {{"m_CrackedFloor", "Cracked"}}, floorObject.transform().Find("Cracked"));
        AuthorFields(cracks, {{"m_Hole", "Hole"}}, floorObject.transform().Find("Hole"));
        floorObject.SetActive(true);
        return cracks;
    }
    void Hero(glm::ivec3 cell) {
        AddHero(cell, EntityOrientation::OnTile, [](engine::GameObject& go) { AddBody(go); });
    }
    TurnTakingDemon& Demon(glm::ivec3 cell) {
        engine::GameObject& go = engine().CreateObject("Demon");
        go.SetActive(false);
        go.SetTag("Enemy");
        go.SetLayer(engine::Layers::Enemies);
        go.transform().SetPosition(glm::vec3(cell) + glm::vec3(0, 0.5f, 0));
        go.AddComponent<GridEntity>();
        AddBody(go);
        auto& demon = go.AddComponent<TurnTakingDemon>();
        go.SetActive(true);
        return demon;
    }
    // A step, and the fixed step in which the volumes see it.
    bool Walk(GridEntity& who, D d) {
        bool moved = who.WalkInDirection(d);
        Step(2);
        return moved;
    }
    std::string Look() const {
        engine::GameObject* shown = floor->CurrentFloorInstance();
        for (const char* look : {"Intact", "Cracked", "Hole"})
            if (floor->transform().Find(look)->gameObject().activeSelf()) {
                EXPECT_EQ(shown->name(), look) << "only the look now shown is active";
            }
        return shown ? shown->name() : "none";
    }

    Tile* floorTile = nullptr;
    FloorCracks* floor = nullptr;
};

TEST_F(HazardTest, TheFirstEntryCracksTheNextOpensAHoleTheHeroFallsAndTheTileLeavesTheGrid) {
    Hero({1, 0, 0});
    auto& gameOver = engine().CreateObject("Log").AddComponent<EventLog<GameOverEvent>>();
    Step();
    EXPECT_EQ(Look(), "Intact");
    ASSERT_TRUE(Walk(*grid, D::East));
    EXPECT_EQ(floor->CurrentFloorType(), FloorCracks::FloorType::Cracked);
    EXPECT_EQ(Look(), "Cracked");
    EXPECT_EQ(CountPlaying(AudioTag::CrackHalf), 1);
    EXPECT_FALSE(player->IsKilled());
    ASSERT_TRUE(Walk(*grid, D::East)) << "a cracked floor can be crossed";
    ASSERT_TRUE(Walk(*grid, D::West));
    EXPECT_EQ(floor->CurrentFloorType(), FloorCracks::FloorType::Hole);
    EXPECT_EQ(Look(), "Hole");
    EXPECT_EQ(CountPlaying(AudioTag::CrackFull), 1);
    EXPECT_TRUE(player->IsKilled());
    EXPECT_EQ(gameOver.size(), 1u);
    EXPECT_EQ(CountPlaying(AudioTag::PlayerFall), 1) << "he falls";
    EXPECT_EQ(floor->GetComponent<Tile>(), nullptr);
    EXPECT_TRUE(floor->gameObject().GetComponent<engine::BoxCollider>()) << "the floor's collider stays";
}

TEST_F(HazardTest, AHoleRefusesEveryLaterStepAndKillsWhoeverEntersItWithoutASound) {
    Hero({4, 0, 0});
    TurnTakingDemon& demon = Demon({1, 0, 0});
    Step();
    floor->UpdateFloorState();
    floor->UpdateFloorState();
    Step(2);
    // The demon's step onto the hole is refused: the ray meets the floor and finds no tile.
    GridEntity& demonGrid = *demon.GetComponent<GridEntity>();
    EXPECT_FALSE(Walk(demonGrid, D::East));
    ASSERT_TRUE(Walk(*grid, D::West));
    EXPECT_FALSE(Walk(*grid, D::West)) << "no tile to walk onto";

    // A body that does get into the hole (here: put there) dies, and the floor is silent.
    const int crackSounds = CountPlaying(AudioTag::CrackFull) + CountPlaying(AudioTag::CrackHalf);
    demon.transform().SetPosition({2, 0.5f, 0});
    Step(2);
    EXPECT_EQ(demon.deaths, 1);
    EXPECT_EQ(CountPlaying(AudioTag::CrackFull) + CountPlaying(AudioTag::CrackHalf), crackSounds);
}

TEST_F(HazardTest, AnEnemyCracksTheFloorAndTheHeroOpensItAndFalls) {
    Hero({3, 0, 0});
    TurnTakingDemon& demon = Demon({1, 0, 0});
    Step();
    GridEntity& demonGrid = *demon.GetComponent<GridEntity>();
    ASSERT_TRUE(Walk(demonGrid, D::East));
    EXPECT_EQ(floor->CurrentFloorType(), FloorCracks::FloorType::Cracked);
    EXPECT_EQ(CountPlaying(AudioTag::CrackHalf), 1);
    ASSERT_TRUE(Walk(demonGrid, D::West));
    ASSERT_TRUE(Walk(*grid, D::West));
    EXPECT_EQ(floor->CurrentFloorType(), FloorCracks::FloorType::Hole);
    EXPECT_TRUE(player->IsKilled());
    EXPECT_EQ(demon.deaths, 0);
}

TEST_F(HazardTest, ADemonThatFallsIntoTheHoleWithItsTurnOpenStillEndsIt) {
    Hero({0, 0, 0});
    TurnTakingDemon& demon = Demon({3, 0, 0});
    TurnRecorder& turns = AddRecorder();
    Step();
    floor->UpdateFloorState();
    demon.BeginTurn();
    Settle();
    ASSERT_TRUE(Walk(*demon.GetComponent<GridEntity>(), D::West));
    EXPECT_EQ(demon.deaths, 1);
    engine::Destroy(&demon.gameObject());   // what a dead demon does in the end
    Step();
    Settle();
    EXPECT_EQ(turns.lines, (std::vector<std::string>{"Begin Demon", "End Demon"}));
    EXPECT_EQ(log.Count("All Turns Ended"), 1);
}

class DeathVolumeTest : public HazardTest {
protected:
    DeathTrigger& Volume(glm::ivec3 cell, engine::Json fields = engine::Json::object()) {
        engine::GameObject& go = AddTriggerBox(engine(), "Volume", cell);
        DeathTrigger& trigger = go.AddComponent<DeathTrigger>();
        AuthorFields(trigger, fields);
        return trigger;
    }
};

TEST_F(DeathVolumeTest, LeftAtItsDefaultItKillsEnemiesAndIgnoresTheHero) {
    Hero({0, 0, 0});
    Volume({1, 0, 0});
    TurnTakingDemon& demon = Demon({4, 0, 0});
    int deaths = 0;
    demon.tally = &deaths;
    TurnRecorder& turns = AddRecorder();
    Step();
    ASSERT_TRUE(Walk(*grid, D::East));
    EXPECT_FALSE(player->IsKilled());
    ASSERT_TRUE(Walk(*grid, D::West));

    // A demon taken while its turn is open still closes it: its identity as a sender outlives it.
    demon.BeginTurn();
    Settle();
    demon.transform().SetPosition({1, 0.5f, 0});
    Step(2);
    Settle();
    EXPECT_EQ(log.Count("Killed enemy Demon with death trigger"), 1);
    EXPECT_EQ(engine::FindWithTag("Enemy"), nullptr);
    EXPECT_EQ(deaths, 0) << "removed, not killed: no death of its own";
    EXPECT_EQ(turns.lines, (std::vector<std::string>{"Begin Demon", "End Demon"}));
    EXPECT_EQ(log.Count("All Turns Ended"), 1);
}

TEST_F(DeathVolumeTest, SetToAllWithItsSoundItKillsTheHeroOnceAndRemovesEnemiesSilently) {
    Hero({0, 0, 0});
    Volume({1, 0, 0}, {{"m_killTarget", "All"}, {"m_playSFX", true}, {"m_killSFX", "Lava"}});
    Demon({4, 0, 0}).transform().SetPosition({1, 0.5f, 0});
    auto& gameOver = engine().CreateObject("Log").AddComponent<EventLog<GameOverEvent>>();
    Step(2);
    EXPECT_EQ(engine::FindWithTag("Enemy"), nullptr);
    EXPECT_EQ(CountPlaying(AudioTag::Lava), 0) << "no sound for an enemy";
    ASSERT_TRUE(Walk(*grid, D::East));
    EXPECT_TRUE(player->IsKilled());
    EXPECT_EQ(CountPlaying(AudioTag::Lava), 1);
    EXPECT_EQ(CountPlaying(AudioTag::PlayerDeath), 1) << "he dies where he stands";
    // In again while dead: nothing more happens.
    ASSERT_TRUE(Walk(*grid, D::West));
    ASSERT_TRUE(Walk(*grid, D::East));
    EXPECT_EQ(gameOver.size(), 1u);
    EXPECT_EQ(log.Count("Player died"), 1);
}

TEST_F(DeathVolumeTest, AVolumeForTheHeroLeavesEnemiesAndUntaggedBodiesAlone) {
    Volume({1, 0, 0}, {{"m_killTarget", "Player"}});
    TurnTakingDemon& demon = Demon({4, 0, 0});
    engine::GameObject& crate = engine().CreateObject("Crate");
    crate.transform().SetPosition({1, 0.5f, 0});
    AddBody(crate);
    demon.transform().SetPosition({1, 0.5f, 0});
    Step(2);
    EXPECT_NE(engine::FindWithTag("Enemy"), nullptr);
    EXPECT_EQ(log.Count("Killed enemy Demon with death trigger"), 0);
}

// A demon taken by lava in the middle of its attack, its turn still open: the turn closes (its
// identity as a sender outlives the object), input comes back and the blow never lands.
TEST_F(DeathVolumeTest, ADemonTakenByLavaWhileItsTurnIsOpenStillClosesIt) {
    AddRow({0, 0, -1}, {0, 0, 4});
    Hero({0, 0, 2});
    engine::GameObject& demonObject = engine().CreateObject("Demon");
    demonObject.SetActive(false);
    demonObject.SetTag("Enemy");
    demonObject.SetLayer(engine::Layers::Enemies);
    demonObject.transform().SetPosition({0, 0.5f, 0});
    demonObject.AddComponent<GridEntity>();
    auto& box = demonObject.AddComponent<engine::BoxCollider>();
    box.SetCenter({0, 0.4f, 0});
    box.SetSize({0.6f, 0.8f, 0.6f});
    demonObject.AddComponent<MovingEnemy>();
    demonObject.SetActive(true);
    engine::Ref<engine::GameObject> demon(&demonObject);
    // Lava beside the demon that lands on it after the hero's move.
    engine::GameObject& lavaObject = engine().CreateObject("Lava");
    lavaObject.SetActive(false);
    lavaObject.transform().SetPosition({0, 1, -1});
    auto& lava = lavaObject.AddComponent<ShootingLava>();
    DeathTrigger& volume = Volume({0, 0, -1});
    volume.transform().SetParent(&lavaObject.transform());
    AuthorFields(lava, {{"positions", {{0, 1, 0}}}});
    AuthorFields(lava, {{"m_deathTrigger", "volume"}}, &volume);
    lavaObject.SetActive(true);
    TurnRecorder& turns = AddRecorder();
    Step();

    // A step toward the unaware demon: it sees him right ahead and attacks, keeping its turn.
    ASSERT_TRUE(grid->WalkInDirection(D::South));
    input->OnFinishedMove();
    Settle();
    engine().StepSeconds(2.0f);
    Settle();
    EXPECT_FALSE(demon) << "the lava took the demon";
    EXPECT_EQ(log.Count("Killed enemy Demon with death trigger"), 1);
    EXPECT_EQ(turns.lines, (std::vector<std::string>{"Begin Hero", "Moved Hero East", "Begin Demon", "Begin none",
                                                     "End Hero", "End none", "End Demon"}))
        << "the demon's turn outlasts the lava's and ends as it goes (the latest direction is not a swipe here)";
    EXPECT_EQ(log.Count("All Turns Ended"), 1);
    EXPECT_TRUE(input->IsReadyForInput());
    EXPECT_FALSE(player->IsKilled()) << "a demon taken before its blow lands kills nobody";
}

}  // namespace
