// The level-object levels played headless by their shipped scripts: each is won by its win
// script (the hero on the ending tile, EndOfLevelEvent sent) and lost the way it means to be
// lost by its lose script.
#include "played_level.h"

#include <gtest/gtest.h>

namespace {

using json = engine::Json;
using Played = PlayedLevel;

TEST(ObjectLevelsTest, LavaCrossingWonByLettingTheLavaPass) {
    Played p = PlayLevel("lava_crossing", "lava_crossing_win");
    ExpectWon(p, {5, 0, 0});
    // Seven moves, the lava shooting once after each: seven turns without a sender.
    int lavaTurns = 0;
    for (const json& l : p.lines)
        if (l.contains("event") && l["event"] == "BeginTurnEvent" && l["sender"] == "") ++lavaTurns;
    EXPECT_EQ(lavaTurns, 7);
    EXPECT_EQ(p.State()["objects"]["lava"], json::parse(R"([{"name": "Shooting Lava", "stop": 2, "moving": false, "position": [2.0, 1.0, 0.0]}])"));
}

TEST(ObjectLevelsTest, LavaCrossingLostTheLavaLandsOnTheHero) {
    Played p = PlayLevel("lava_crossing", "lava_crossing_lose");
    ExpectLost(p);
    EXPECT_EQ(p.State()["hero"]["tile"], json({2, 0, 0}));
    EXPECT_EQ(p.State()["objects"]["lava"][0]["stop"], 2) << "on the path, where he stands";
}

TEST(ObjectLevelsTest, CrumblingPathWonByCrossingTheFloorOnce) {
    Played p = PlayLevel("crumbling_path", "crumbling_path_win");
    ExpectWon(p, {5, 0, 2});
    const json* checkpoint = p.Event("CheckpointEvent");
    ASSERT_NE(checkpoint, nullptr);
    EXPECT_EQ((*checkpoint)["fields"], json::parse(R"({"CheckpointIndex": 1, "LanternCharges": 0, "Arrows": 1})"));
    EXPECT_EQ(p.State()["hero"]["arrows"], 1) << "the pickup after the floor";
    EXPECT_EQ(p.State()["objects"]["floors"], json::parse(R"j([{"name": "Tile (2, 0, 0)", "state": "Cracked", "tile": true}])j"));
    EXPECT_EQ(p.State()["objects"]["checkpoints"], json({1}));
}

TEST(ObjectLevelsTest, CrumblingPathLostTheFloorOpensUnderTheHeroTurningBack) {
    Played p = PlayLevel("crumbling_path", "crumbling_path_lose");
    ExpectLost(p);
    EXPECT_EQ(p.State()["hero"]["tile"], json({2, 0, 0})) << "where the floor was";
    EXPECT_EQ(p.State()["objects"]["floors"][0]["state"], "Hole");
    EXPECT_EQ(p.State()["objects"]["floors"][0]["tile"], false) << "the tile left the grid";
}

TEST(ObjectLevelsTest, FiendBridgeWonBySendingTheFiendToTheLeverAcrossTheGap) {
    Played p = PlayLevel("fiend_bridge", "fiend_bridge_win");
    ExpectWon(p, {6, 0, 1});
    const json& objects = p.State()["objects"];
    EXPECT_EQ(objects["levers"], json::parse(R"([{"name": "Lever", "on": true, "transitioning": false, "inFiendReach": false}])"));
    EXPECT_EQ(objects["platforms"], json::parse(R"([{"name": "Bridge", "stop": 1, "moving": false, "position": [3.0, 0.0, 1.0]}])"));
    EXPECT_EQ(objects["fiend"], json::parse(R"({"charges": 0, "flying": false, "shown": false, "available": false})"))
        << "its one charge spent, it hid when it came back";
    EXPECT_EQ(p.Count("ShowTutorialEvent"), 1);
    // Heard as well as seen: the level's music, the summons, the pull, the bridge and the end;
    // the next level, Vale's Gate, plays the same theme, and its dialogue waits for its end.
    std::vector<std::string> sounds;
    for (const json& l : p.lines) {
        if (l.contains("music")) sounds.push_back("music " + l["music"].get<std::string>());
        if (l.contains("sound") && l["sound"] != "FootSteps") sounds.push_back(l["sound"]);
    }
    EXPECT_EQ(sounds, (std::vector<std::string>{"music LevelTheme", "SummonFiend", "LeverPull", "PlatformMove",
                                                "CompleteLevel"}));
}

TEST(ObjectLevelsTest, FiendBridgeLostOnTheSpikesOfTheWayRound) {
    Played p = PlayLevel("fiend_bridge", "fiend_bridge_lose");
    ExpectLost(p);
    EXPECT_EQ(p.State()["hero"]["tile"], json({3, 0, 0}));
    EXPECT_EQ(p.State()["objects"]["levers"][0]["on"], false);
}

}  // namespace
