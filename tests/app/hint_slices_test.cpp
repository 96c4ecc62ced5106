// The hint searched for in slices, as where there are no threads: from positions along a
// level's solution it gives the very hint the worker thread gives, and it does give way
// between slices (a slice of no time at all does one piece of the search, not all of it).
#include "app/GameSession.h"
#include "app/HeadlessRunner.h"
#include "app/HintFinder.h"
#include "app/Script.h"
#include "app/ScriptPlayer.h"
#include "app/Solver.h"
#include "engine/render/Screen.h"
#include "game/board/HintBoard.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

const std::string kLevel = "assets/levels/fiend_bridge.json";

// Sliced mode for the test's length only.
struct Sliced {
    Sliced() { app::UseSlicedHints(true); }
    ~Sliced() { app::UseSlicedHints(false); }
};

std::optional<HintMove> Answer(engine::Engine& engine) {
    HintBoard& hints = HintBoard::Of(engine);
    for (int frame = 0; frame < 10 && !hints.Shown(); ++frame) engine.Step();
    if (!hints.Shown()) return std::nullopt;
    HintMove shown = *hints.Shown();
    hints.Clear();
    return shown;
}

}  // namespace

TEST(HintSlices, GiveTheThreadsHintFromPositionsAlongTheSolution) {
    auto solved = app::Solve({.level = kLevel});
    ASSERT_TRUE(solved && solved->solved);

    app::GameSession game{engine::EngineConfig{app::kHeadlessFrameLength, false}};
    ASSERT_TRUE(game.LoadScene(kLevel));
    engine::Engine& engine = game.engine();
    engine.GetService<engine::Screen>().SetSize(app::kHeadlessScreenWidth, app::kHeadlessScreenHeight);
    engine.Step();
    HintBoard& hints = HintBoard::Of(engine);

    std::size_t played = 0;
    for (std::size_t movesFirst : {0u, 2u, 5u}) {
        SCOPED_TRACE(movesFirst);
        for (; played < movesFirst; ++played) {
            app::ScriptPlayer player(app::ParseScript(app::ScriptLines(solved->solution[played]), "move"), "move");
            while (player.Frame(game) == app::ScriptPlayer::State::Running) engine.Step();
            for (int i = 0; i < 3; ++i) engine.Step();
        }

        hints.RequestHint();
        ASSERT_TRUE(hints.WaitForAnswer(30.0));
        const std::optional<HintMove> threaded = Answer(engine);
        ASSERT_TRUE(threaded);
        EXPECT_NE(threaded->kind, HintMove::Kind::Lost);

        Sliced sliced;
        hints.RequestHint();
        ASSERT_TRUE(hints.pending());
        int slices = 0;
        while (HintBoard::RunSlices(0.0)) ++slices;
        EXPECT_GT(slices, 2);   // the load, then the search a piece at a time
        const std::optional<HintMove> fromSlices = Answer(engine);
        ASSERT_TRUE(fromSlices);
        EXPECT_EQ(fromSlices->kind, threaded->kind);
        EXPECT_EQ(fromSlices->swipe, threaded->swipe);
        EXPECT_EQ(fromSlices->target, threaded->target);
        // The hint shown is the solution's own next move.
        const app::Move& next = solved->solution[played];
        EXPECT_EQ(fromSlices->kind == HintMove::Kind::Swipe, next.kind == app::MoveKind::Swipe);
    }
}

TEST(HintSlices, AScriptedHintWaitsOutTheSlices) {
    // The shipped hints script, each hint found in slices by the wait for its answer.
    Sliced sliced;
    app::Options o;
    o.mode = app::Mode::Headless;
    o.scene = kLevel;
    o.input = std::string(QUENVALE_TEST_DATA) + "/fiend_bridge_hints.txt";
    o.trace = true;
    std::stringstream out, err;
    EXPECT_EQ(app::RunHeadless(o, out, err), 0) << err.str();
    EXPECT_NE(out.str().find("\"event\":\"EndOfLevelEvent\""), std::string::npos);
}
