// Every level of the four chapters played headless by its shipped scripts: the winning one
// reaches the ending tile without a death, the losing one dies the way the level means the
// player to (and the level is asked for again). A level added to the chapters adds a row.
#include "app/Solver.h"
#include "game/grid/LevelSource.h"
#include "played_level.h"

#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::Json;

enum class Death { None, Fall, Demon, Soul, Lava, Spikes };

struct ChapterLevel {
    const char* level;    // assets/levels/<level>.json, scripts <level>_win.txt and <level>_lose.txt
    Json end;             // the ending tile, where the win leaves the hero
    const char* face;     // the face of it he stands on
    Json deathTile;       // where the lose script dies
    Death death;          // and by what
};

const ChapterLevel kLevels[] = {
    {"tower", {6, 0, 0}, "OnTile", {}, Death::None},
    {"vales_gate", {6, 1, 3}, "EastOfTile", {5, 0, 0}, Death::Lava},
    {"hanging_stair", {1, 3, 2}, "SouthOfTile", {1, 0, 0}, Death::Fall},
    {"waking_demon", {0, 0, 2}, "SouthOfTile", {2, 0, 2}, Death::Demon},
    {"soul_well", {0, 0, 6}, "OnTile", {0, 0, 3}, Death::Soul},
    {"watchers_wall", {3, 2, 1}, "OnTile", {4, 2, 0}, Death::Soul},
    {"demons_fall", {6, 0, 0}, "OnTile", {4, 0, 0}, Death::Demon},
    {"long_hall", {0, 0, 9}, "OnTile", {0, 0, 6}, Death::Soul},
    {"sunken_crown", {6, 1, 7}, "OnTile", {6, 1, 3}, Death::Soul},
    {"hand_lever", {5, 0, 0}, "OnTile", {2, 0, 1}, Death::Spikes},
    {"ferry", {7, 0, 0}, "OnTile", {6, 0, 0}, Death::Lava},
    {"lava_loop", {4, 0, 0}, "OnTile", {2, 0, 0}, Death::Lava},
    {"spike_gate", {6, 0, 1}, "OnTile", {2, 0, 1}, Death::Spikes},
    {"one_charge", {6, 0, 1}, "OnTile", {4, 0, 2}, Death::Spikes},
    {"forge_run", {9, 0, 0}, "OnTile", {8, 0, 0}, Death::Lava},
    {"heart_of_forge", {13, 0, 1}, "OnTile", {12, 0, 1}, Death::Lava},
    {"soul_ferry", {7, 0, 0}, "OnTile", {6, 0, 0}, Death::Soul},
    {"frozen_gates", {8, 0, 1}, "OnTile", {5, 0, 1}, Death::Soul},
    {"twin_watchers", {0, 0, 9}, "OnTile", {0, 0, 2}, Death::Soul},
    {"ember_ascent", {3, 2, 1}, "OnTile", {4, 1, 0}, Death::Lava},
    {"fiends_errand", {10, 0, 1}, "OnTile", {4, 0, 2}, Death::Spikes},
    {"demons_toll", {6, 0, 3}, "OnTile", {6, 0, 2}, Death::Soul},
    {"quenvale_summit", {4, 1, 3}, "SouthOfTile", {8, 0, 0}, Death::Lava},
    {"epilogue", {2, 0, 2}, "OnTile", {}, Death::None}
};

class ChapterLevelTest : public ::testing::TestWithParam<ChapterLevel> {};

TEST_P(ChapterLevelTest, TheWinningScriptReachesTheEndWithoutADeath) {
    const ChapterLevel& c = GetParam();
    for (const GridFinding& f : ValidateLevelSource(std::string("assets/levels/") + c.level + ".json"))
        ADD_FAILURE() << "the validator finds: " << f.text;
    PlayedLevel p = PlayLevel(c.level, std::string(c.level) + "_win");
    ExpectWon(p, c.end);
    EXPECT_EQ(p.State()["hero"]["orientation"], c.face);
}

TEST_P(ChapterLevelTest, TheLosingScriptDiesTheWayTheLevelMeans) {
    const ChapterLevel& c = GetParam();
    if (c.death == Death::None) GTEST_SKIP() << "nothing to lose here";
    PlayedLevel p = PlayLevel(c.level, std::string(c.level) + "_lose");
    ExpectLost(p);
    const Json& state = p.State();
    EXPECT_EQ(state["hero"]["tile"], c.deathTile);
    auto enemies = [&](const char* kind, bool following) {
        int n = 0;
        for (const Json& e : state["enemies"]) n += e["kind"] == kind && e["alive"] == true && e["following"] == following;
        return n;
    };
    switch (c.death) {
        case Death::Fall: {
            const std::string tile = "Tile (" + std::to_string(c.deathTile[0].get<int>()) + ", " +
                                     std::to_string(c.deathTile[1].get<int>()) + ", " +
                                     std::to_string(c.deathTile[2].get<int>()) + ")";
            bool hole = false;
            for (const Json& f : state["objects"]["floors"]) hole |= f["name"] == tile && f["state"] == "Hole";
            EXPECT_TRUE(hole) << "the floor under him gave way";
            break;
        }
        case Death::Demon:
            EXPECT_EQ(enemies("demon", true), 1) << "a demon caught him up";
            break;
        case Death::Soul:
            EXPECT_GE(enemies("soul", false), 1) << "the soul whose square he stopped on is alive";
            EXPECT_EQ(enemies("demon", true), 0);
            break;
        case Death::Lava:
            EXPECT_FALSE(state["objects"]["lava"].empty());
            EXPECT_EQ(enemies("demon", true), 0);
            break;
        case Death::Spikes:
        case Death::None:
            EXPECT_EQ(enemies("demon", true), 0);
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(Chapters, ChapterLevelTest, ::testing::ValuesIn(kLevels),
                         [](const auto& info) { return std::string(info.param.level); });

// What each level teaches, as the solver's moves to leave out: without any one of them the
// level has no solution (its par, the shortest with everything, is checked with the solver's).
struct Teaching {
    const char* level;
    std::vector<const char*> needs;   // --forbid kinds
};

const Teaching kTeachings[] = {
    {"sandbox", {"climb"}},
    {"tower", {"climb"}},
    {"fiend_bridge", {"fiend"}},
    {"vales_gate", {"fiend", "climb"}},
    {"hanging_stair", {"climb"}},
    {"waking_demon", {"climb"}},
    {"soul_well", {"shoot"}},
    {"watchers_wall", {"climb"}},
    {"long_hall", {"shoot", "climb"}},
    {"sunken_crown", {"shoot", "climb"}},
    {"hand_lever", {"tap-lever"}},
    {"one_charge", {"fiend", "tap-lever"}},
    {"ferry", {"fiend"}},
    {"spike_gate", {"fiend", "tap-lever"}},
    {"forge_run", {"tap-lever"}},
    {"heart_of_forge", {"fiend", "tap-lever"}},
    {"ember_ascent", {"climb"}},
    {"twin_watchers", {"shoot", "climb"}},
    {"soul_ferry", {"fiend", "shoot"}},
    {"fiends_errand", {"fiend"}},
    {"frozen_gates", {"fiend", "shoot"}},
    {"demons_toll", {"shoot"}},
    {"quenvale_summit", {"fiend", "shoot", "climb"}},
};

class LevelTeachingTest : public ::testing::TestWithParam<Teaching> {};

TEST_P(LevelTeachingTest, WithoutWhatItTeachesTheLevelHasNoSolution) {
    const Teaching& t = GetParam();
    for (const char* kind : t.needs) {
        SCOPED_TRACE(kind);
        const auto forbid = app::ParseForbid(kind);
        ASSERT_TRUE(forbid);
        auto result = app::Solve({.level = std::string("assets/levels/") + t.level + ".json",
                                  .forbidden = static_cast<std::uint32_t>(*forbid)});
        ASSERT_TRUE(result) << result.error().Message();
        EXPECT_FALSE(result->solved);
        EXPECT_EQ(result->dead, result->positions) << "every position it reaches is a dead end";
    }
}

INSTANTIATE_TEST_SUITE_P(Chapters, LevelTeachingTest, ::testing::ValuesIn(kTeachings),
                         [](const auto& info) { return std::string(info.param.level); });

TEST(ChapterEndingTest, TheLastLevelLeadsThroughTheEpilogueToTheMainMenu) {
    PlayedLevel p = PlayScene("", "summit_to_ending");
    ASSERT_EQ(p.status, 0) << p.err;
    std::vector<std::string> scenes;
    for (const Json& l : p.lines)
        if (l.contains("scene") && !l.contains("state")) scenes.push_back(l["scene"]);
    EXPECT_EQ(scenes, (std::vector<std::string>{"MainMenu", "QuenvaleSummit", "Epilogue", "MainMenu"}));
    EXPECT_EQ(p.Count("EndOfLevelEvent"), 2);
    EXPECT_EQ(p.Event("GameOverEvent"), nullptr);
    EXPECT_TRUE(p.Logged("Dialogue sentence 6: The Lover: The end. Thank you for bringing me home."));
    // The summit's closing words came once it was won, before the Epilogue; the Epilogue's end
    // is the game's (how many levels it counts finished depends on what this folder holds).
    int summitEnded = -1, closingTold = -1, epilogue = -1, gameEnded = -1;
    for (int i = 0; i < static_cast<int>(p.lines.size()); ++i) {
        const Json& l = p.lines[i];
        if (l.contains("text") && l["text"].get<std::string>().starts_with("The game ends: ")) gameEnded = i;
        if (summitEnded < 0 && l.contains("event") && l["event"] == "EndOfLevelEvent") summitEnded = i;
        if (l.contains("text") && l["text"] == "Dialogue sentence 0: The Hero: The summit. And there, at the edge, a light like the lantern's.")
            closingTold = i;
        if (l.contains("scene") && l["scene"] == "Epilogue" && !l.contains("state")) epilogue = i;
    }
    EXPECT_LT(summitEnded, closingTold);
    EXPECT_LT(closingTold, epilogue);
    EXPECT_GT(gameEnded, epilogue);
}

// Leaving by the menu while a won level's closing words are read goes where was chosen, and
// only there: the end does not lead on to the next level (or its chapter's opening words)
// from the scene chosen instead.
TEST(ChapterEndingTest, TheMenuDuringTheClosingWordsGoesOnlyWhereChosen) {
    std::ifstream in(std::string(QUENVALE_TEST_DATA) + "/vales_gate_win.txt");
    const std::string win((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string toClosingWords = win.substr(0, win.find("tap 640 600"));
    struct Case {
        const char* button;
        std::vector<std::string> scenes;
    };
    for (const Case& c : {Case{"Back to main menu", {"ValesGate", "MainMenu"}}, Case{"Restart", {"ValesGate", "ValesGate"}}}) {
        SCOPED_TRACE(c.button);
        PlayedLevel p = PlaySceneWithScript("assets/levels/vales_gate.json",
                                            toClosingWords + "press Menu\nwait 0.3\npress " + c.button + "\nwait 8\n");
        ASSERT_EQ(p.status, 0) << p.err;
        std::vector<std::string> scenes;
        int sentencesAfterLeaving = 0;
        for (const Json& l : p.lines) {
            if (l.contains("scene") && !l.contains("state")) scenes.push_back(l["scene"]);
            if (scenes.size() > 1 && l.contains("text") && l["text"].get<std::string>().starts_with("Dialogue sentence"))
                ++sentencesAfterLeaving;
        }
        EXPECT_EQ(scenes, c.scenes);
        EXPECT_EQ(p.Count("EndOfLevelEvent"), 1);
        EXPECT_EQ(sentencesAfterLeaving, 0);
        EXPECT_EQ(p.FinalState()["level"], "Vale's Gate");
        EXPECT_EQ(p.FinalState()["loader"]["changingScene"], false);
    }
}

}  // namespace
