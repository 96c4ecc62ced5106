// The soul enemy from its template: the one spot it watches a frame after each hero move, the
// attack its animation lands, the turn held until a second after the kill, and its death.
#include "game/enemies/SoulEnemy.h"

#include "engine/content/Instantiate.h"
#include "engine/core/Find.h"
#include "engine/physics/BoxCollider.h"
#include "game/events/EventDispatcher.h"
#include "game/grid/GridEntity.h"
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

class SoulTest : public HeroWorld {
protected:
    // A soul on the tile in the cell, watching the spot `range` tiles to the West.
    SoulEnemy& AddSoul(glm::ivec3 cell, float range = 2.0f) {
        const glm::quat facingWest(1.0f, 0.0f, 0.0f, 0.0f);   // it watches along its own -x
        engine::GameObject* copy =
            engine::Instantiate("templates/soul.json", glm::vec3(cell) + glm::vec3(0, 0.5f, 0), facingWest);
        EXPECT_NE(copy, nullptr);
        SoulEnemy* soul = copy->GetComponent<SoulEnemy>();
        AuthorFields(*soul, {{"m_detectionRange", range}});
        return *soul;
    }
};

TEST_F(SoulTest, TheHeroAtTheWatchedSpotIsKilledByTheAttackAndTheTurnEndsASecondLater) {
    AddRow({0, 0, 0}, {2, 0, 0});
    AddHero({0, 0, 0}, O::OnTile, HeroShape);
    SoulEnemy& soul = AddSoul({2, 0, 0});
    Step();
    TurnRecorder& recorder = AddRecorder();
    AnnounceMove(D::East);
    Step(2);
    EXPECT_EQ(CountPlaying(AudioTag::SoulAttack), 1);
    EXPECT_FALSE(player->IsKilled());   // the blow lands with the attack animation's event
    int frames = 0;
    while (!player->IsKilled() && frames < 120) Step(), ++frames;
    EXPECT_GT(frames, 20);
    EXPECT_LT(frames, 60);
    Step(57);
    EXPECT_TRUE(turns->HasOpenTurns());
    Step(3);
    EXPECT_FALSE(turns->HasOpenTurns());
    EXPECT_EQ(recorder.lines.back(), "End Soul(Clone)");
    EXPECT_TRUE(soul.IsAlive());
}

class SoulOffTheSpotTest : public SoulTest, public ::testing::WithParamInterface<int> {};

TEST_P(SoulOffTheSpotTest, OneTileNearerOrFartherTheHeroIsNotSeenAndTheTurnEndsAtOnce) {
    AddRow({-1, 0, 0}, {2, 0, 0});
    AddHero({GetParam(), 0, 0}, O::OnTile, HeroShape);
    AddSoul({2, 0, 0});
    Step();
    TurnRecorder& recorder = AddRecorder();
    AnnounceMove(D::East);
    Settle();
    EXPECT_EQ(recorder.lines, (std::vector<std::string>{"Begin Hero", "Moved Hero East", "Begin Soul(Clone)", "End Hero",
                                                       "End Soul(Clone)"}));
    EXPECT_FALSE(turns->HasOpenTurns());
    EXPECT_EQ(CountPlaying(AudioTag::SoulAttack), 0);
}

INSTANTIATE_TEST_SUITE_P(Soul, SoulOffTheSpotTest, ::testing::Values(-1, 1));

TEST_F(SoulTest, AHeroAtTheSpotOnASideFaceIsNotSeenFromATopFace) {
    // Mounting the south face of the tile one up and ahead leaves his shape where it was.
    AddRow({0, 0, 0}, {2, 0, 0});
    AddTile({0, 1, 1});
    AddHero({0, 0, 0}, O::OnTile, HeroShape);
    AddSoul({2, 0, 0});
    Step();
    ASSERT_TRUE(grid->WalkInDirection(D::North));
    ASSERT_EQ(grid->CurrentOrientation(), O::SouthOfTile);
    AnnounceMove(D::North);
    Settle();
    EXPECT_FALSE(turns->HasOpenTurns());
    EXPECT_EQ(CountPlaying(AudioTag::SoulAttack), 0);
}

TEST_F(SoulTest, ADeadSoulTakesNoTurnsSoundsHalfASecondLaterAndIsGoneAfterTwo) {
    AddRow({0, 0, 0}, {2, 0, 0});
    AddHero({0, 0, 0}, O::OnTile, HeroShape);
    SoulEnemy& soul = AddSoul({2, 0, 0});
    engine::Ref<engine::GameObject> soulObject(&soul.gameObject());
    Step();
    // The square it watches is shown on the floor while it lives.
    engine::GameObject* gaze = engine::FindObjectByName("Gaze");
    ASSERT_NE(gaze, nullptr);
    EXPECT_EQ(gaze->transform().position(), glm::vec3(0, 0.5f, 0));
    EXPECT_TRUE(gaze->activeInHierarchy());
    soul.Die();
    EXPECT_FALSE(gaze->activeSelf());
    soul.Die();
    EXPECT_FALSE(soul.IsAlive());
    TurnRecorder& recorder = AddRecorder();
    AnnounceMove(D::East);   // the hero stands at the spot: a living soul would attack
    Step(2);
    EXPECT_EQ(recorder.lines, (std::vector<std::string>{"Begin Hero", "Moved Hero East", "End Hero"}));
    EXPECT_FALSE(player->IsKilled());
    Step(25);
    EXPECT_EQ(CountPlaying(AudioTag::SoulDeath), 0);
    Step(6);
    EXPECT_EQ(CountPlaying(AudioTag::SoulDeath), 1);
    EXPECT_TRUE(soulObject);
    Step(92);
    EXPECT_FALSE(soulObject);
}

}  // namespace
