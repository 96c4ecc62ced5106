// The two enemy levels played headless by their shipped scripts, each outcome read from the
// trace as a tool outside the game would read it.
#include "played_level.h"

#include <gtest/gtest.h>

namespace {

using engine::Json;
using Played = PlayedLevel;

// The hero's death asks for the level again; what the answer looks like is the scene
// loader's, so only the request is read here.
void ExpectDeathAndRestartRequest(const Played& p) {
    EXPECT_TRUE(p.Logged("Player died"));
    ASSERT_NE(p.Event("GameOverEvent"), nullptr);
    const Json* restart = p.Event("LoadSceneEvent");
    ASSERT_NE(restart, nullptr);
    EXPECT_EQ((*restart)["fields"]["BuildIndex"], p.State()["buildIndex"]);
    EXPECT_EQ(p.Event("EndOfLevelEvent"), nullptr);
}

TEST(EnemyLevelsTest, DemonCorridorLostTheGateDemonStepsOntoTheHero) {
    Played p = PlayLevel("demon_corridor", "demon_corridor_lose");
    ASSERT_EQ(p.status, 0) << p.err;
    EXPECT_TRUE(p.Logged("Demon of the Ledge started following player"));
    EXPECT_TRUE(p.Logged("Stopped following player"));   // at the corner, over the gap
    EXPECT_TRUE(p.Logged("Demon of the Gate started following player"));
    ExpectDeathAndRestartRequest(p);
}

TEST(EnemyLevelsTest, DemonCorridorWonTheHeroStepsOnTheUnawareGateDemon) {
    Played p = PlayLevel("demon_corridor", "demon_corridor_win");
    ASSERT_EQ(p.status, 0) << p.err;
    EXPECT_TRUE(p.Logged("Stopped following player"));
    EXPECT_TRUE(p.Logged("Demon of the Gate killed"));
    EXPECT_NE(p.Event("EndOfLevelEvent"), nullptr);
    EXPECT_EQ(p.Event("GameOverEvent"), nullptr);
    EXPECT_EQ(p.State()["hero"]["alive"], true);
    EXPECT_EQ(p.Enemy("Demon of the Gate"), nullptr);   // gone a second after its death
    const Json* ledge = p.Enemy("Demon of the Ledge");
    ASSERT_NE(ledge, nullptr);
    EXPECT_EQ(*ledge, Json::parse(R"({"kind": "demon", "name": "Demon of the Ledge", "tile": [5, 0, 0],
        "orientation": "OnTile", "heading": "West", "alive": true, "following": false, "queue": 0, "trail": [],
        "marked": false})"));
}

TEST(EnemyLevelsTest, DemonCorridorWonByShootingTheGateDemonThatHasSeenTheHero) {
    Played p = PlayLevel("demon_corridor", "demon_corridor_shoot");
    ASSERT_EQ(p.status, 0) << p.err;
    EXPECT_TRUE(p.Logged("Demon of the Gate started following player"));
    EXPECT_TRUE(p.Logged("Demon of the Gate killed"));
    EXPECT_NE(p.Event("EndOfLevelEvent"), nullptr);
    EXPECT_EQ(p.Event("GameOverEvent"), nullptr);
    EXPECT_EQ(p.State()["hero"]["arrows"], 0);   // the one picked up on the way, spent
    EXPECT_EQ(p.State()["hero"]["tile"], Json::parse("[0, 0, 3]"));
    EXPECT_EQ(p.Enemy("Demon of the Gate"), nullptr);
}

TEST(EnemyLevelsTest, SoulWatchLostTheHeroStopsOnTheWatchedSquare) {
    Played p = PlayLevel("soul_watch", "soul_watch_lose");
    ASSERT_EQ(p.status, 0) << p.err;
    ExpectDeathAndRestartRequest(p);
}

TEST(EnemyLevelsTest, SoulWatchWonByTheSoulsTileAlongTheWallOrByTheBow) {
    for (const char* script : {"soul_watch_win", "soul_watch_sneak", "soul_watch_shoot"}) {
        SCOPED_TRACE(script);
        Played p = PlayLevel("soul_watch", script);
        ASSERT_EQ(p.status, 0) << p.err;
        EXPECT_NE(p.Event("EndOfLevelEvent"), nullptr);
        EXPECT_EQ(p.Event("GameOverEvent"), nullptr);
        EXPECT_EQ(p.State()["hero"]["alive"], true);
        EXPECT_EQ(p.State()["hero"]["tile"], Json::parse("[0, 0, 6]"));
    }
    // Stepped on or shot, the soul is gone; passed along the wall, it still watches.
    EXPECT_TRUE(PlayLevel("soul_watch", "soul_watch_win").State()["enemies"].empty());
    EXPECT_EQ(PlayLevel("soul_watch", "soul_watch_sneak").State()["enemies"].size(), 1u);
    Played shot = PlayLevel("soul_watch", "soul_watch_shoot");
    EXPECT_TRUE(shot.State()["enemies"].empty());
    EXPECT_EQ(shot.State()["hero"]["arrows"], 0);
}

// Started from the main menu, where the scene loader lives: the hero's death restarts the level.
PlayedLevel PlayFromMenu(const std::string& script) { return PlayScene("", script); }

struct RestartCase {
    const char* script;
    const char* scene;
    std::size_t enemies;
};

class EnemyLevelRestart : public ::testing::TestWithParam<RestartCase> {};

TEST_P(EnemyLevelRestart, TheHerosDeathStartsTheLevelOverWithEveryEnemyBack) {
    PlayedLevel p = PlayFromMenu(GetParam().script);
    ASSERT_EQ(p.status, 0) << p.err;
    ExpectDeathAndRestartRequest(p);
    int loads = 0;
    for (const Json& l : p.lines) loads += l.contains("scene") && l["scene"] == GetParam().scene;
    EXPECT_EQ(loads, 2);   // chosen from the menu, then again after the death
    EXPECT_EQ(p.State()["scene"], GetParam().scene);
    EXPECT_EQ(p.State()["hero"]["alive"], true);
    EXPECT_EQ(p.State()["hero"]["tile"], Json::parse("[0, 0, 0]"));
    ASSERT_EQ(p.State()["enemies"].size(), GetParam().enemies);
    for (const Json& e : p.State()["enemies"]) {
        EXPECT_EQ(e["alive"], true);
        EXPECT_EQ(e["following"], false);
    }
}

INSTANTIATE_TEST_SUITE_P(Enemies, EnemyLevelRestart,
                         ::testing::Values(RestartCase{"demon_corridor_restart", "DemonCorridor", 2},
                                           RestartCase{"soul_watch_restart", "SoulWatch", 1}),
                         [](const auto& info) { return std::string(info.param.scene); });

}  // namespace
