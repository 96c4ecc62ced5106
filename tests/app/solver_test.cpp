// The solver on the shipped levels: each one it can play is proved solvable, the stored par is
// its shortest length, and the solution it prints plays to the level's end in a plain headless
// run. Leaving out what a level teaches makes it unsolvable.
#include "app/HeadlessRunner.h"
#include "app/Script.h"
#include "app/Solver.h"
#include "engine/content/ContentPath.h"
#include "engine/core/Find.h"
#include "game/narrative/HeadsUpDisplay.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

namespace {

struct ShippedLevel {
    std::string scene;
    int par = 0;
};

std::vector<ShippedLevel> ShippedLevels() {
    std::vector<ShippedLevel> levels;
    for (const auto& entry : std::filesystem::directory_iterator(engine::ContentRoot() / "assets/LevelAssets")) {
        const nlohmann::json doc = nlohmann::json::parse(std::ifstream(entry.path()));
        if (doc.value("type", "") != "LevelAsset") continue;
        const auto& fields = doc["fields"];
        levels.push_back({fields["m_sceneReference"]["scenePath"], fields.value("m_Par", 0)});
    }
    return levels;
}

std::string Script(const app::SolveResult& solved) {
    std::string text;
    for (const std::string& line : solved.prelude) text += line + "\n";
    const std::vector<app::Move>& moves = solved.solution;
    for (const app::Move& m : moves) text += app::ScriptLines(m);
    return text + "wait 0.5\n";
}

}  // namespace

TEST(Solver, ProvesEveryShippedLevelWithParItsShortestLength) {
    int proved = 0;
    for (const ShippedLevel& level : ShippedLevels()) {
        SCOPED_TRACE(level.scene);
        auto result = app::Solve({.level = level.scene});
        ASSERT_TRUE(result) << result.error().Message();
        ASSERT_TRUE(result->solved);
        EXPECT_EQ(static_cast<int>(result->solution.size()), level.par);

        // The printed solution is an input script that ends the level as a player would.
        // A name of this process's own: test runs beside it (other builds) write theirs too.
        const auto path = std::filesystem::temp_directory_path() / ("quenvale_solution_" + std::to_string(::getpid()) + ".txt");
        std::ofstream(path) << Script(*result);
        app::Options o;
        o.mode = app::Mode::Headless;
        o.scene = level.scene;
        o.input = path.string();
        o.trace = true;
        std::stringstream out, err;
        EXPECT_EQ(app::RunHeadless(o, out, err), 0) << err.str();
        std::filesystem::remove(path);
        EXPECT_NE(out.str().find("\"event\":\"EndOfLevelEvent\""), std::string::npos);
        ++proved;
    }
    EXPECT_EQ(proved, static_cast<int>(ShippedLevels().size()));
}

TEST(Solver, EnginesOnThreadsFindWhatOneEngineFinds) {
    // A move plays the same in any engine, whatever that engine played before, so the layers
    // shared out give the same solution (its waits too), positions and dead ends. These levels
    // once differed: an arrow's or the fiend's flight a frame longer from another fixed-step
    // phase (Frozen Gates, Twin Watchers, the Summit), a shot marked on a demon's old tile, and
    // a tap framed with the move hint another engine had already hidden (the Long Hall).
    for (const char* level : {"assets/levels/frozen_gates.json", "assets/levels/twin_watchers.json",
                              "assets/levels/long_hall.json", "assets/levels/quenvale_summit.json"}) {
        SCOPED_TRACE(level);
        auto one = app::Solve({.level = level});
        auto three = app::Solve({.level = level, .threads = 3});
        ASSERT_TRUE(one && three);
        EXPECT_EQ(Script(*three), Script(*one));
        EXPECT_EQ(three->positions, one->positions);
        EXPECT_EQ(three->dead, one->dead);
    }
    // A bound stops the shared-out search where it stops one engine.
    auto bounded = app::Solve({.level = "assets/levels/soul_watch.json", .maxPositions = 50, .threads = 4});
    ASSERT_TRUE(bounded);
    EXPECT_EQ(bounded->positions, 50);
}

TEST(Solver, APositionPutsBackTheMoveHintTheCameraFramesAround) {
    // The hint shows for the hero's first moves and takes room the board is framed out of: a
    // tap worked out at a position lands the same only if the hint is as it was there.
    auto solved = app::Solve({.level = "assets/levels/tower.json"});
    auto player = app::LevelPlayer::Load("assets/levels/tower.json");
    ASSERT_TRUE(solved && player);
    app::LevelPlayer& p = **player;
    engine::Engine::Scope current(p.engine());
    auto hintShown = [] {
        const auto* hud = engine::FindObjectOfType<HeadsUpDisplay>();
        return hud && hud->MoveHint() && hud->MoveHint()->activeSelf();
    };
    std::vector<Position> along{p.start()};
    for (std::size_t i = 0; i < 3; ++i) {
        auto r = p.Play(along.back(), solved->solution[i]);
        ASSERT_EQ(r.outcome, app::LevelPlayer::Outcome::Settled);
        along.push_back(r.position);
    }
    EXPECT_FALSE(hintShown());   // gone after the hero's first moves
    const bool expected[] = {true, true, false, false};   // at the start, after one move, after two and three
    for (std::size_t i : {3u, 0u, 2u, 1u}) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(p.Restore(along[i]));
        EXPECT_EQ(hintShown(), expected[i]);
    }
    // Put back after one move, the next move is the one that takes the hint away.
    ASSERT_TRUE(p.Restore(along[1]));
    EXPECT_EQ(p.Play(along[1], solved->solution[1]).position, along[2]);
    EXPECT_FALSE(hintShown());
}

TEST(Solver, ALevelThatNeedsWhatItTeachesHasNoSolutionWithoutIt) {
    auto tower = app::Solve({.level = "assets/levels/tower.json",
                             .forbidden = static_cast<std::uint32_t>(app::Forbid::Climb)});
    ASSERT_TRUE(tower);
    EXPECT_FALSE(tower->solved);
    EXPECT_EQ(tower->dead, tower->positions);
    auto lava = app::Solve({.level = "assets/levels/lava_crossing.json", .maxPositions = 3});
    ASSERT_TRUE(lava);
    EXPECT_FALSE(lava->solved);
    EXPECT_EQ(lava->positions, 3);
}

TEST(Solver, CommandPrintsTheScriptAndItsFigures) {
    std::stringstream out, err;
    EXPECT_EQ(app::RunSolve({.level = "assets/levels/tower.json"}, out, err), 0) << err.str();
    const std::string text = out.str();
    EXPECT_NE(text.find("\nlength 12\npositions "), std::string::npos) << text;
    EXPECT_NE(text.find("\ndead "), std::string::npos);
    EXPECT_NE(text.find("\ntime "), std::string::npos);
    EXPECT_NO_THROW(app::ParseScript(text.substr(0, text.find("length")), "solution"));

    std::stringstream none, noneErr;
    EXPECT_EQ(app::RunSolve({.level = "assets/levels/tower.json",
                             .forbidden = static_cast<std::uint32_t>(app::Forbid::Climb)},
                            none, noneErr),
              1);
    EXPECT_NE(none.str().find("no solution"), std::string::npos);
    std::stringstream missing, missingErr;
    EXPECT_EQ(app::RunSolve({.level = "assets/levels/missing.json"}, missing, missingErr), 1);
    EXPECT_NE(missingErr.str().find("missing.json"), std::string::npos);
}
