// Settled positions captured during a shipped script and restored into a fresh load of the level:
// played on from there, the level gives the uninterrupted run's trace byte for byte (the clock is
// carried over so that frame numbers and times line up; it is not part of a position).
#include "app/GameSession.h"
#include "app/HeadlessRunner.h"
#include "app/Script.h"
#include "app/Solver.h"
#include "app/ScriptPlayer.h"
#include "app/Trace.h"
#include "engine/render/Screen.h"
#include "engine/core/Find.h"
#include "game/board/Position.h"
#include "game/events/EventDispatcher.h"
#include "game/player/PlayerController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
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

// A script played without a break, with a capture at each settled moment between its commands.
struct Uninterrupted {
    std::vector<app::Command> commands;
    std::vector<Capture> captures;
    std::string whole;   // its trace
};

Uninterrupted PlayThrough(const std::string& level, const std::string& script) {
    Uninterrupted u;
    u.commands = app::LoadScript(std::string(QUENVALE_TEST_DATA) + "/" + script + ".txt");
    PlayRun run;
    run.trace.emplace(run.out, run.session.engine());
    Start(run, level);
    run.trace->NoteScene(run.session.engine());
    Play(run, u.commands, 0, [&](std::size_t k) {
        engine::Engine& engine = run.session.engine();
        if (k == 0) return;
        auto position = CapturePosition(engine);
        const std::string scene = engine.buildList()[static_cast<std::size_t>(engine.activeSceneBuildIndex())].path;
        if (position) u.captures.push_back({k, scene, std::move(*position), engine.time(), run.out.str().size()});
    });
    u.whole = run.out.str();
    return u;
}

// Puts the capture back into the run's level and plays the script on from it: the trace is the
// uninterrupted one's from there on. A level that has gone past the position in a way that cannot
// be undone in place may refuse it, when allowed (restored is then false).
void RestoreAndPlayOn(PlayRun& run, const Uninterrupted& u, const Capture& c, bool mayRefuse = false) {
    run.session.engine().time() = c.clock;   // first: what comes due after the position is timed from it
    const engine::Status restored = RestorePosition(run.session.engine(), c.position);
    if (!restored && mayRefuse) return;
    ASSERT_TRUE(restored) << restored.error().reason;
    // A capture of the restored level is the same value.
    auto again = CapturePosition(run.session.engine());
    ASSERT_TRUE(again) << again.error().reason;
    EXPECT_EQ(*again, c.position);
    run.trace.emplace(run.out, run.session.engine());
    run.trace->NoteScene(run.session.engine());   // the scene line: left out of the comparison
    Play(run, u.commands, c.command, [](std::size_t) {});
    std::string tail = run.out.str();
    tail = tail.substr(tail.find('\n') + 1);
    EXPECT_EQ(FirstDifference(tail, u.whole.substr(c.traceBytes)), "");
}

void CheckScript(const std::string& level, const std::string& script) {
    SCOPED_TRACE(script);
    const Uninterrupted u = PlayThrough(level, script);
    ASSERT_GE(u.captures.size(), 2u) << "too few settled moments to test";
    for (const Capture& c : u.captures) {
        SCOPED_TRACE("restored before command " + std::to_string(c.command));
        PlayRun run;
        Start(run, c.scene);
        RestoreAndPlayOn(run, u, c);
    }
}

bool HeroKilled() {
    engine::GameObject* hero = engine::FindWithTag("Player");
    auto* controller = hero ? hero->GetComponent<PlayerController>() : nullptr;
    return controller && controller->IsKilled();
}

// Plays the script until the hero is killed, then `after` frames more; false if he never is.
bool PlayUntilKilled(PlayRun& run, const std::vector<app::Command>& commands, int after) {
    engine::Engine& engine = run.session.engine();
    for (const app::Command& command : commands) {
        app::ScriptPlayer player({command}, "lose");
        for (;;) {
            if (HeroKilled()) {
                for (int frame = 0; frame < after; ++frame) engine.Step();
                // What the death announces is delivered (the reload it asks for begins).
                for (int frame = 0; !Quenvale::Events::EventDispatcher::IsIdle() && frame < 600; ++frame) engine.Step();
                return true;
            }
            const auto state = player.Frame(run.session);
            if (state == app::ScriptPlayer::State::Failed) return false;
            if (state != app::ScriptPlayer::State::Running) break;
            engine.Step();
        }
    }
    return HeroKilled();
}

// The level's losing script is played into the hero's death, and a position of a run of the level
// is put back into that same engine, with no load between: play goes on as it did without a
// break (the reload the death began is called off, the hero is back, the attacker's turn and
// whatever the death was doing are gone). The positions are those of the losing run itself
// (played on, the hero dies again and the level reloads as it did) and a few of the winning one;
// those the death went past for good (a demon killed, a floor broken) are refused, to be loaded
// afresh.
void CheckOverDeath(const std::string& name) {
    const std::string level = "assets/levels/" + name + ".json";
    const auto lose = app::LoadScript(std::string(QUENVALE_TEST_DATA) + "/" + name + "_lose.txt");
    auto overDeath = [&](const Uninterrupted& u, const Capture& c, int after) {
        SCOPED_TRACE("restored before command " + std::to_string(c.command) + ", " + std::to_string(after) +
                     " frames after the death");
        PlayRun run;
        std::ostringstream ignored;
        run.trace.emplace(ignored, run.session.engine());
        Start(run, level);
        ASSERT_TRUE(PlayUntilKilled(run, lose, after)) << "the losing script kills no hero";
        run.trace.reset();
        RestoreAndPlayOn(run, u, c, true);
    };
    const Uninterrupted lost = PlayThrough(level, name + "_lose");
    for (std::size_t i = 0; i < lost.captures.size(); ++i)
        if (lost.captures[i].scene == level) overDeath(lost, lost.captures[i], i % 2 == 0 ? 0 : 30);
    // Restored at once (as the solver does), and half a second into the fade.
    const Uninterrupted won = PlayThrough(level, name + "_win");
    for (const auto& [at, after] : {std::pair<std::size_t, int>{0, 0}, {won.captures.size() / 2, 30}})
        if (at < won.captures.size() && won.captures[at].scene == level) overDeath(won, won.captures[at], after);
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

namespace {

// Every shipped level with a losing script beside its solution.
std::vector<std::string> ShippedLosses() {
    std::vector<std::string> levels;
    for (const std::string& level : ShippedSolutions())
        if (std::filesystem::exists(std::string(QUENVALE_TEST_DATA) + "/" + level + "_lose.txt")) levels.push_back(level);
    return levels;
}

class ShippedLoss : public ::testing::TestWithParam<std::string> {};

}  // namespace

TEST_P(ShippedLoss, PlaysOnFromAPositionPutBackOverTheDeath) { CheckOverDeath(GetParam()); }

INSTANTIATE_TEST_SUITE_P(PositionRestore, ShippedLoss, ::testing::ValuesIn(ShippedLosses()),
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

// The solver's player takes a death back in place: the move after a fatal one is played from the
// position put back into the same engine, with no load of the level, and settles where a fresh
// player's does. Levels where the hero dies in different ways: a demon's attack, a soul's, lava.
// (A fall through a floor he broke is no such case: the floor is not whole again in place.)
TEST(PositionRestore, TheSolverTakesADeathBackWithoutLoadingTheLevel) {
    for (const char* level : {"demon_corridor", "soul_watch", "lava_crossing", "forge_run"}) {
        SCOPED_TRACE(level);
        const std::string path = std::string("assets/levels/") + level + ".json";
        auto player = app::LevelPlayer::Load(path);
        ASSERT_TRUE(player) << player.error().Message();
        auto fresh = app::LevelPlayer::Load(path);
        ASSERT_TRUE(fresh);
        // Breadth first from the start to the first move that kills the hero.
        std::vector<Position> layer{(*player)->start()};
        std::optional<std::pair<Position, app::Move>> fatal;
        for (int depth = 0; depth < 8 && !fatal; ++depth) {
            std::vector<Position> next;
            for (const Position& here : layer) {
                for (const app::Move& move : (*player)->MovesFrom(here)) {
                    const auto played = (*player)->Play(here, move);
                    if (played.outcome == app::LevelPlayer::Outcome::Died) fatal.emplace(here, move);
                    if (played.outcome == app::LevelPlayer::Outcome::Settled) next.push_back(played.position);
                    if (fatal) break;
                }
                if (fatal) break;
            }
            layer = std::move(next);
        }
        ASSERT_TRUE(fatal) << "no move kills the hero";
        const auto& [before, move] = *fatal;
        for (const app::Move& other : (*fresh)->MovesFrom(before)) {
            ASSERT_EQ((*player)->Play(before, move).outcome, app::LevelPlayer::Outcome::Died);
            const std::int64_t reloads = (*player)->reloads();
            const auto again = (*player)->Play(before, other);
            const auto want = (*fresh)->Play(before, other);
            EXPECT_EQ((*player)->reloads(), reloads) << "the death was taken back by loading the level again";
            EXPECT_EQ(again.outcome, want.outcome);
            if (want.outcome == app::LevelPlayer::Outcome::Settled) {
                EXPECT_EQ(again.position, want.position);
            }
        }
    }
}
