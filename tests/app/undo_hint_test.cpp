// Undo and the hint, played headless by shipped scripts: a move taken back after five, a death
// taken back, and a level played to its end by following hints alone.
#include "app/HeadlessRunner.h"
#include "game/board/PlayControls.h"
#include "played_level.h"

#include <gtest/gtest.h>

TEST(Undo, TakesBackTheFifthMove) {
    const PlayedLevel undone = PlayLevel("tower", "tower_undo");
    ASSERT_EQ(undone.status, 0) << undone.err;
    EXPECT_EQ(undone.Count("PlayerMovedEvent"), 5);
    // Where the fourth of the same moves leads.
    EXPECT_EQ(undone.State()["hero"]["tile"], engine::Json::parse("[2, 1, 1]"));
    EXPECT_EQ(undone.State()["hero"]["orientation"], "OnTile");
}

TEST(Undo, TakesBackADeath) {
    const PlayedLevel undone = PlayLevel("demon_corridor", "demon_corridor_undo");
    ASSERT_EQ(undone.status, 0) << undone.err;
    ASSERT_NE(undone.Event("GameOverEvent"), nullptr);
    // Undone after the death's reload at the checkpoint: the state it ends in, past that reload.
    const engine::Json& state = undone.FinalState();
    const engine::Json& hero = state["hero"];
    EXPECT_EQ(hero["alive"], true);
    EXPECT_EQ(hero["tile"], engine::Json::parse("[3, 0, 3]"));   // before the fatal step west
    const engine::Json* gate = nullptr;
    for (const engine::Json& e : state["enemies"])
        if (e["name"] == "Demon of the Gate") gate = &e;
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ((*gate)["alive"], true);
}

TEST(Hint, FollowedToTheLevelsEnd) {
    const PlayedLevel played = PlayLevel("fiend_bridge", "fiend_bridge_hints");
    ASSERT_EQ(played.status, 0) << played.err;
    EXPECT_NE(played.Event("EndOfLevelEvent"), nullptr);
    EXPECT_EQ(played.State()["objects"]["levers"][0]["on"], true);
}

TEST(PlayControls, MovesShowParWhenKnown) {
    EXPECT_EQ(PlayControls::MovesText(0, 0), "Moves 0");
    EXPECT_EQ(PlayControls::MovesText(3, 7), "Moves 3 / Par 7");
}

// A level's counters are its own: after Demon Corridor (an arrow picked up and shot), Soul Watch
// opens with no arrow panel, as it does when opened alone.
TEST(Counters, StartAfreshInTheLevelLedOnTo) {
    const PlayedLevel led = PlayLevel("demon_corridor", "demon_corridor_win");
    ASSERT_EQ(led.status, 0) << led.err;
    const engine::Json& next = led.FinalState();
    ASSERT_EQ(next["scene"], "SoulWatch");
    const PlayedLevel alone = PlaySceneWithScript("assets/levels/soul_watch.json", "settle\n");
    ASSERT_EQ(alone.status, 0) << alone.err;
    EXPECT_EQ(next["panels"], alone.FinalState()["panels"]);
    EXPECT_EQ(next["hero"]["arrows"], 0);
}
