// The input gate in shipped levels, played headless as a player would: the in-level options
// panel opened and closed while a lever's turn is under way, and a dead hero, with and without
// the loader that reloads his level.
#include "played_level.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The first lines of a shipped script, then more of the test's own.
std::string Opening(const std::string& script, int lines) {
    std::istringstream in(ReadFile(std::string(QUENVALE_TEST_DATA) + "/" + script + ".txt"));
    std::string text, line;
    for (int i = 0; i < lines && std::getline(in, line); ++i) text += line + "\n";
    return text;
}

PlayedLevel PlayText(const std::string& scene, const std::string& script, const std::string& name) {
    const auto path = std::filesystem::temp_directory_path() / ("quenvale_gate_" + name + ".txt");
    std::ofstream(path) << script;
    PlayedLevel p = PlayScriptFile(scene, path.string());
    std::filesystem::remove(path);
    return p;
}

// The hero's moves announced after his death.
int MovesAfterDeath(const PlayedLevel& p) {
    int moves = 0;
    bool dead = false;
    for (const engine::Json& l : p.lines) {
        if (!l.contains("event")) continue;
        if (l["event"] == "GameOverEvent") dead = true;
        else if (dead && l["event"] == "PlayerMovedEvent") ++moves;
    }
    return moves;
}

TEST(InputGateLevels, ClosingTheOptionsPanelMidTurnLeavesTheSwipeForTheTurnsEnd) {
    // Fiend Bridge: the fiend sent to the lever across the gap; while the bridge's turn is under
    // way the options panel is opened and closed and the hero is swiped east, onto the bridge.
    // Closing the panel gives back only its own hold, so the swipe waits for the turn to end and
    // the hero walks onto the bridge, instead of stepping mid-turn onto the side of his tile.
    const std::string script = Opening("fiend_bridge_win", 11) +
                               "wait 0.8\npress Menu\nwait 0.3\npress Settings\npress Done\nswipe 60 -60\nsettle\n";
    const PlayedLevel p = PlayText("assets/levels/fiend_bridge.json", script, "options");
    ASSERT_EQ(p.status, 0) << p.err;
    // The swipe is played after the lever's turn ("All Turns Ended"), not in it.
    int lastTurnEnd = -1, heroMove = -1;
    for (const engine::Json& l : p.lines) {
        if (l.contains("text") && l["text"] == "All Turns Ended" && heroMove < 0) lastTurnEnd = l["frame"];
        if (l.contains("event") && l["event"] == "PlayerMovedEvent") heroMove = l["frame"];
    }
    EXPECT_LT(lastTurnEnd, heroMove);
    EXPECT_EQ(p.State()["hero"]["tile"], engine::Json::parse("[3, 0, 1]"));
    EXPECT_EQ(p.State()["hero"]["orientation"], "OnTile");
}

TEST(InputGateLevels, ADeadHeroWithoutALoaderDoesNothingMore) {
    // The crumbling path lost (he falls through the floor), then swipes toward the ending tile.
    const std::string script = Opening("crumbling_path_lose", 8) +
                               "swipe -60 60\nwait 0.2\nswipe 60 -60\nsettle\nswipe 60 -60\nsettle\n"
                               "swipe 60 -60\nsettle\nswipe 60 -60\nsettle\n";
    const PlayedLevel p = PlayText("assets/levels/crumbling_path.json", script, "dead");
    ASSERT_EQ(p.status, 0) << p.err;
    ASSERT_EQ(p.Count("GameOverEvent"), 1);
    EXPECT_EQ(MovesAfterDeath(p), 0);
    EXPECT_EQ(p.Count("EndOfLevelEvent"), 0);
    EXPECT_EQ(p.State()["hero"]["alive"], false);
    EXPECT_EQ(p.State()["hero"]["tile"], engine::Json::parse("[2, 0, 0]"));
}

TEST(InputGateLevels, FromTheMainMenuNothingIsPlayedDuringTheReloadFade) {
    // A step under way as he dies and swipes during the fade: neither is played; the reload
    // puts him back at the checkpoint.
    const std::string script = "settle\npress Crumbling Path\nsettle\n" + Opening("crumbling_path_lose", 7) +
                               "swipe -60 60\nwait 0.1\nswipe 60 -60\nwait 0.1\nswipe 60 -60\nsettle\n";
    const PlayedLevel dead = PlayText("", script, "fade");
    ASSERT_EQ(dead.status, 0) << dead.err;
    ASSERT_EQ(dead.Count("GameOverEvent"), 1);
    EXPECT_EQ(MovesAfterDeath(dead), 0);
    EXPECT_EQ(dead.State()["hero"]["alive"], true);
    EXPECT_EQ(dead.State()["scene"], "CrumblingPath");
}

}  // namespace
