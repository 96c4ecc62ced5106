// Settled positions captured during a shipped script and restored into a fresh load of the level:
// played on from there, the level gives the uninterrupted run's trace byte for byte (the clock is
// carried over so that frame numbers and times line up; it is not part of a position).
#include "app/GameSession.h"
#include "app/HeadlessRunner.h"
#include "app/Script.h"
#include "app/ScriptPlayer.h"
#include "app/Trace.h"
#include "engine/render/Screen.h"
#include "game/board/Position.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

// Failures show a position's words.
void PrintTo(const Position& position, std::ostream* out) {
    for (std::int32_t word : position.words()) *out << word << ' ';
}

namespace {

struct Capture {
    std::size_t command;      // the first command played after it
    std::string scene;        // the level it was taken in (the next one, once the first has led on)
    Position position;
    engine::TimeState clock;
    std::size_t traceBytes;   // of the uninterrupted trace, written before it
};

struct PlayRun {
    app::GameSession session{engine::EngineConfig{app::kHeadlessFrameLength, false}};
    std::ostringstream out;
    std::optional<app::Trace> trace;
};

void Start(PlayRun& run, const std::string& level) {
    ASSERT_TRUE(run.session.LoadScene(level));
    engine::Engine& engine = run.session.engine();
    engine.GetService<engine::Screen>().SetSize(app::kHeadlessScreenWidth, app::kHeadlessScreenHeight);
    engine.Step();
    NotePositionParts(engine);
}

// Plays the commands from `from` on, one player per command as the runner's one player would
// (the next command starts in the frame the last one ended), calling atBoundary before each.
template <class AtBoundary>
void Play(PlayRun& run, const std::vector<app::Command>& commands, std::size_t from, AtBoundary&& atBoundary) {
    engine::Engine& engine = run.session.engine();
    for (std::size_t k = from; k < commands.size(); ++k) {
        atBoundary(k);
        app::ScriptPlayer player({commands[k]}, "script");
        for (;;) {
            const auto state = player.Frame(run.session);
            ASSERT_NE(state, app::ScriptPlayer::State::Failed) << player.Error();
            if (state != app::ScriptPlayer::State::Running) break;
            engine.Step();
            run.trace->NoteScene(engine);
        }
    }
    run.trace->WriteState(engine);
    run.trace.reset();
}

// The first line where two traces part, with its number and both versions; empty if they agree.
std::string FirstDifference(const std::string& got, const std::string& want) {
    std::istringstream a(got), b(want);
    std::string x, y;
    for (int line = 1;; ++line) {
        const bool moreA = static_cast<bool>(std::getline(a, x));
        const bool moreB = static_cast<bool>(std::getline(b, y));
        if (!moreA && !moreB) return "";
        if (!moreA || !moreB || x != y)
            return "line " + std::to_string(line) + "\n restored:      " + (moreA ? x : "(ended)") +
                   "\n uninterrupted: " + (moreB ? y : "(ended)");
    }
}

void CheckScript(const std::string& level, const std::string& script) {
    SCOPED_TRACE(script);
    const auto commands = app::LoadScript(std::string(QUENVALE_TEST_DATA) + "/" + script + ".txt");
    std::vector<Capture> captures;
    std::string whole;
    {
        PlayRun run;
        run.trace.emplace(run.out, run.session.engine());
        Start(run, level);
        run.trace->NoteScene(run.session.engine());
        Play(run, commands, 0, [&](std::size_t k) {
            engine::Engine& engine = run.session.engine();
            if (k == 0) return;
            auto position = CapturePosition(engine);
            const std::string scene = engine.buildList()[static_cast<std::size_t>(engine.activeSceneBuildIndex())].path;
            if (position) captures.push_back({k, scene, std::move(*position), engine.time(), run.out.str().size()});
        });
        whole = run.out.str();
    }
    ASSERT_GE(captures.size(), 2u) << "too few settled moments to test";
    for (const Capture& c : captures) {
        SCOPED_TRACE("restored before command " + std::to_string(c.command));
        PlayRun run;
        Start(run, c.scene);
        run.session.engine().time() = c.clock;   // first: what comes due after the position is timed from it
        const engine::Status restored = RestorePosition(run.session.engine(), c.position);
        ASSERT_TRUE(restored) << restored.error().reason;
        // A capture of the restored level is the same value.
        auto again = CapturePosition(run.session.engine());
        ASSERT_TRUE(again) << again.error().reason;
        EXPECT_EQ(*again, c.position);
        run.trace.emplace(run.out, run.session.engine());
        run.trace->NoteScene(run.session.engine());   // the scene line: left out of the comparison
        Play(run, commands, c.command, [](std::size_t) {});
        std::string tail = run.out.str();
        tail = tail.substr(tail.find('\n') + 1);
        EXPECT_EQ(FirstDifference(tail, whole.substr(c.traceBytes)), "");
    }
}

// Every shipped solution: content/scripts/<level>_win.txt wins assets/levels/<level>.json.
std::vector<std::string> ShippedSolutions() {
    std::vector<std::string> levels;
    for (const auto& entry : std::filesystem::directory_iterator(QUENVALE_TEST_DATA)) {
        const std::string name = entry.path().filename().string();
        if (name.ends_with("_win.txt")) levels.push_back(name.substr(0, name.size() - std::string("_win.txt").size()));
    }
    std::sort(levels.begin(), levels.end());
    return levels;
}

class ShippedSolution : public ::testing::TestWithParam<std::string> {};

}  // namespace

TEST_P(ShippedSolution, PlaysOnFromEachSettledPosition) {
    CheckScript("assets/levels/" + GetParam() + ".json", GetParam() + "_win");
}

INSTANTIATE_TEST_SUITE_P(PositionRestore, ShippedSolution, ::testing::ValuesIn(ShippedSolutions()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

TEST(PositionRestore, ACaptureMidTurnIsRefusedWithOneLine) {
    PlayRun run;
    std::ostringstream ignored;
    run.trace.emplace(ignored, run.session.engine());
    Start(run, "assets/levels/sandbox.json");
    auto start = CapturePosition(run.session.engine());
    ASSERT_TRUE(start);
    EXPECT_EQ(*start, *CapturePosition(run.session.engine()));
    EXPECT_EQ(start->Hash(), CapturePosition(run.session.engine())->Hash());
    app::ScriptPlayer player(app::ParseScript("swipe 60 -60\n", "s"), "s");
    while (player.Frame(run.session) == app::ScriptPlayer::State::Running) run.session.engine().Step();
    auto mid = CapturePosition(run.session.engine());
    ASSERT_FALSE(mid);
    EXPECT_EQ(mid.error().reason.rfind("no position can be captured mid-turn: input is held", 0), 0u) << mid.error().reason;
    EXPECT_EQ(mid.error().Message().find('\n'), std::string::npos);
    run.trace.reset();
}

TEST(PositionRestore, TheSoundsRandomSequenceIsPutBackButNotCompared) {
    PlayRun run;
    std::ostringstream ignored;
    run.trace.emplace(ignored, run.session.engine());
    Start(run, "assets/levels/sandbox.json");
    engine::Engine& engine = run.session.engine();
    auto before = CapturePosition(engine);
    ASSERT_TRUE(before);
    const auto next = engine.random()();
    engine.random()();
    auto after = CapturePosition(engine);
    ASSERT_TRUE(after);
    EXPECT_EQ(*before, *after);   // the same position to the solver and to undo
    EXPECT_EQ(before->Hash(), after->Hash());
    EXPECT_EQ(after->randomDraws(), before->randomDraws() + 2);
    ASSERT_TRUE(RestorePosition(engine, *before));
    EXPECT_EQ(engine.random()(), next);
    run.trace.reset();
}
