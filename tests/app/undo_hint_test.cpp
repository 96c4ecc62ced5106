// Undo and the hint, played headless by shipped scripts: a move taken back after five, a death
// taken back, and a level played to its end by following hints alone.
#include "app/GameSession.h"
#include "app/HeadlessRunner.h"
#include "app/Script.h"
#include "app/ScriptPlayer.h"
#include "engine/render/Screen.h"
#include "game/board/Board.h"
#include "game/board/PlayControls.h"
#include "game/board/UndoHistory.h"
#include "played_level.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>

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

namespace {

// The moves the in-level display counts, read when the ending tile announces the end (the
// count the result and the progress are given) and when the script is done.
struct CountedMoves {
    std::optional<std::size_t> atEnd;
    std::size_t atScriptEnd = 0;
};

struct EndWatch {
    UndoHistory* history = nullptr;
    std::optional<std::size_t> moves;
    void OnLevelEnded() {
        if (!moves) moves = history->Moves();
    }
};

CountedMoves PlayCounting(const std::string& level, const std::vector<app::Command>& commands) {
    app::GameSession session{engine::EngineConfig{app::kHeadlessFrameLength, false}};
    EXPECT_TRUE(session.LoadScene("assets/levels/" + level + ".json"));
    engine::Engine& engine = session.engine();
    engine.GetService<engine::Screen>().SetSize(app::kHeadlessScreenWidth, app::kHeadlessScreenHeight);
    engine.Step();
    EndWatch watch{&UndoHistory::Of(engine)};
    Board& board = engine.GetService<Board>();
    const auto observer = engine::Delegate<void()>::Bind<&EndWatch::OnLevelEnded>(&watch);
    board.LevelEnded.Add(observer);
    app::ScriptPlayer player(commands, level);
    for (;;) {
        const auto state = player.Frame(session);
        EXPECT_NE(state, app::ScriptPlayer::State::Failed) << player.Error();
        if (state != app::ScriptPlayer::State::Running) break;
        engine.Step();
    }
    board.LevelEnded.Remove(observer);
    return {watch.moves, UndoHistory::Of(engine).Moves()};
}

// Each shipped level's par, by its level's name in content/assets/levels.
std::map<std::string, int> Pars() {
    std::map<std::string, int> pars;
    for (const auto& entry : std::filesystem::directory_iterator(engine::ContentRoot() / "assets/LevelAssets")) {
        const engine::Json doc = engine::Json::parse(std::ifstream(entry.path()));
        if (doc.value("type", "") != "LevelAsset") continue;
        const std::filesystem::path scene = doc["fields"]["m_sceneReference"]["scenePath"].get<std::string>();
        pars[scene.stem().string()] = doc["fields"].value("m_Par", 0);
    }
    return pars;
}

}  // namespace

// Every shipped winning script ends its level with the count at the solver's length for it:
// its par, for a script that is a shortest solution; the few written longer by hand, their own.
TEST(Moves, EveryShippedSolutionEndsWithItsLength) {
    const std::map<std::string, std::size_t> longer = {{"demon_corridor", 9}, {"soul_watch", 14}, {"tower", 14}};
    const std::map<std::string, int> pars = Pars();
    int levels = 0;
    for (const auto& [level, par] : pars) {
        SCOPED_TRACE(level);
        const auto commands = app::LoadScript(std::string(QUENVALE_TEST_DATA) + "/" + level + "_win.txt");
        const CountedMoves counted = PlayCounting(level, commands);
        const auto it = longer.find(level);
        const std::size_t length = it != longer.end() ? it->second : static_cast<std::size_t>(par);
        ASSERT_TRUE(counted.atEnd.has_value()) << "the level never ended";
        EXPECT_EQ(*counted.atEnd, length);
        EXPECT_GE(*counted.atEnd, static_cast<std::size_t>(par)) << "fewer moves than the shortest solution";
        ++levels;
    }
    EXPECT_EQ(levels, 31) << "every shipped level has a winning script";
}

// What counts as a move, and what an undo takes back, in short plays of their own.
TEST(Moves, CountsStepsAndTakenTapsAndUndoTakesOneBack) {
    struct Case {
        const char* name;
        const char* level;
        const char* script;
        std::size_t moves;
    };
    const Case cases[] = {
        {"two steps", "tower", "swipe 60 -60\nsettle\nswipe 60 -60\nsettle\n", 2},
        {"a tap on nothing is none", "tower", "tap 1000 100\nwait 1\n", 0},
        {"a swipe made while the hero walks", "tower", "swipe 60 -60\nswipe 60 -60\nsettle\n", 2},
        {"an undo takes one back", "tower", "swipe 60 -60\nsettle\nswipe 60 -60\nsettle\nundo\nsettle\n", 1},
        {"undo twice to the start", "tower", "swipe 60 -60\nsettle\nswipe 60 -60\nsettle\nundo\nsettle\nundo\nsettle\nundo\nsettle\n", 0},
        {"a lever pulled by the fiend", "fiend_bridge", "swipe 60 -60\nsettle\nwait 5.5\nswipe 60 -60\nsettle\nwait 1\ntouch Lever\nsettle\nwait 2\n", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CountedMoves counted = PlayCounting(c.level, app::ParseScript(c.script, c.name));
        EXPECT_EQ(counted.atScriptEnd, c.moves);
    }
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
