// The level generator: a seed always draws the same level, the level it writes validates and the
// solver proves it with the length the generator quoted, and each mechanic asked for is needed.
#include "app/Cli.h"
#include "app/GameSession.h"
#include "app/Generator.h"
#include "app/Solver.h"
#include "app/Tools.h"
#include "engine/content/ContentPath.h"
#include "engine/core/Engine.h"
#include "engine/core/Find.h"
#include "game/levels/DailyPuzzle.h"
#include "game/levels/SceneLoader.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Runs the level generator as the command line would and checks what it writes and prints against
// the validator and the solver. Levels go into the content folder's generated subfolder, because
// the validator and solver calls here name them by content path. The length and dead-end count the
// generator prints are compared with a fresh solve, and a mechanic counts as needed when taking it
// away leaves the level unsolvable or easier. The daily puzzle rests on the same ground: a date
// gives a seed, the seed gives the mechanics and the level, and the result is kept on disk and
// opened in a running game.
struct Generated {
    int status = 0;
    std::string printed, source;
};

// Runs the generator once and gathers its exit status, its printed report and the bytes of the
// file it wrote. A file that cannot be opened leaves the source empty, so callers check the status
// before they trust the rest. Tests use different file names so that one does not overwrite
// another's level.
Generated Generate(std::uint32_t seed, const std::string& name, std::vector<std::string> mechanics = {"cracked"}) {
    const fs::path file = engine::ContentRoot() / "generated" / name;
    std::ostringstream out, err;
    Generated g;
    g.status = app::RunGenerate(app::GenerateOptions{.seed = seed, .mechanics = std::move(mechanics), .out = file.string()}, out, err);
    g.printed = out.str();
    std::ifstream in(file, std::ios::binary);
    g.source.assign(std::istreambuf_iterator<char>(in), {});
    return g;
}

// Returns the rest of the first printed line that starts with the name and a space: a line "length
// 12" gives "12" for "length". The space keeps a longer word with the same beginning from
// matching. With no such line the result is empty, which equals no number turned into text, so the
// comparison in the caller fails.
std::string Figure(const std::string& printed, const std::string& name) {
    std::istringstream lines(printed);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(name + " ", 0) == 0) return line.substr(name.size() + 1);
    return "";
}

TEST(Generator, ASeedGivesTheSameLevelEveryTime) {
    const Generated first = Generate(4, "test-seed-4-a.json");
    // A second file name makes this a real second run, not a second reading of the first file.
    const Generated second = Generate(4, "test-seed-4-b.json");
    ASSERT_EQ(first.status, 0) << first.printed;
    // Two files that could not be read would also compare equal, so an empty source is ruled out
    // first.
    EXPECT_FALSE(first.source.empty());
    EXPECT_EQ(first.source, second.source);
    EXPECT_NE(app::DrawCandidate(4, 0, {"cracked"}), app::DrawCandidate(5, 0, {"cracked"}));
    // Drawn from the engine's raw output, never a library's distribution: these rows are what
    // every machine draws for seed 1, so a change of the drawing shows here first.
    const std::string source = app::DrawCandidate(1, 0, {"soul", "lever"});
    // Cut from the layers key up to the tiles key, so that changes elsewhere in the level do not
    // touch this comparison.
    const std::string rows = source.substr(source.find("\"layers\""), source.find("\"tiles\"") - source.find("\"layers\""));
    EXPECT_EQ(rows, "\"layers\": [\n"
                    "    [\"#.#.####E\",\n"
                    "     \"S#.#.#.##\",\n"
                    "     \"##.#.#.##\"]\n"
                    "  ],\n  ");
}

TEST(Generator, TheLevelValidatesAndTheSolverProvesItsQuotedLength) {
    const Generated g = Generate(8, "test-seed-8.json");
    ASSERT_EQ(g.status, 0) << g.printed;
    std::ostringstream out, err;
    EXPECT_EQ(app::ValidateLevel("generated/test-seed-8.json", out, err), 0) << out.str() << err.str();
    // Solved afresh from the written file, so the quoted figures are checked against what a player
    // would load and not against the generator's own memory.
    auto solved = app::Solve(app::SolveOptions{.level = "generated/test-seed-8.json"});
    ASSERT_TRUE(solved) << solved.error().Message();
    ASSERT_TRUE(solved->solved);
    EXPECT_EQ(std::to_string(solved->solution.size()), Figure(g.printed, "length"));
    EXPECT_EQ(std::to_string(solved->dead), Figure(g.printed, "dead"));
}

TEST(Generator, TheMechanicsAskedForAreInTheLevel) {
    // Cracked floors, drawn as the legend's cracking template, in every candidate and the kept one.
    for (int i = 0; i < 5; ++i) {
        const std::string source = app::DrawCandidate(2, i, {"cracked"});
        // The search for the letter is confined to the rows, since a capital C elsewhere in the
        // source would prove nothing about the floors.
        const std::string rows = source.substr(source.find("\"layers\""), source.find("\"objects\"") - source.find("\"layers\""));
        EXPECT_NE(rows.find('C'), std::string::npos) << source;
    }
    const Generated g = Generate(2, "test-seed-2.json");
    ASSERT_EQ(g.status, 0);
    EXPECT_NE(g.source.find("templates/cracking_floor.json"), std::string::npos);
}

// Each mechanic is proven needed the solver's way: with its move forbidden no solution is found,
// or (a demon, which no move stands for) without it the level is solved sooner or has fewer
// positions it can no longer be won from.
TEST(Generator, TheMechanicsAskedForAreEachNeeded) {
    // The mechanic as the generator is asked for it, the move kind the solver is told to leave
    // out, and a piece of text the written level must contain.
    struct Case {
        std::string mechanic, forbid, marker;
    };
    for (const Case& c : {Case{"climbing", "climb", ""}, Case{"soul", "shoot", "\"kind\":\"soul\""},
                          Case{"lever", "tap-lever", "templates/lever.json"}, Case{"fiend", "fiend", "m_CompanionCharges"},
                          Case{"demon", "", "\"kind\":\"demon\""}}) {
        SCOPED_TRACE(c.mechanic);
        const std::string name = "test-" + c.mechanic + ".json";
        const Generated g = Generate(3, name, {c.mechanic});
        ASSERT_EQ(g.status, 0) << g.printed;
        EXPECT_NE(g.source.find(c.marker), std::string::npos);
        std::ostringstream out, err;
        EXPECT_EQ(app::ValidateLevel("generated/" + name, out, err), 0) << out.str() << err.str();
        auto solved = app::Solve(app::SolveOptions{.level = "generated/" + name});
        ASSERT_TRUE(solved && solved->solved);
        EXPECT_EQ(std::to_string(solved->solution.size()), Figure(g.printed, "length"));
        if (!c.forbid.empty()) {
            auto without = app::Solve(app::SolveOptions{.level = "generated/" + name,
                                                        .forbidden = static_cast<std::uint32_t>(*app::ParseForbid(c.forbid))});
            // A solve that failed with an error must not pass for a level without a solution, so
            // the result itself is checked before its answer.
            ASSERT_TRUE(without);
            EXPECT_FALSE(without->solved);
            continue;
        }
        // The demon has no move to forbid, so its enemies are removed instead and the level is
        // solved again under another name. This takes out all enemies, which is the demon alone as
        // long as no other mechanic was asked for.
        engine::Json level = engine::Json::parse(g.source);
        level.erase("enemies");
        // The unnamed stream closes at the end of this statement, so the whole file is on disk
        // before the solver opens it.
        std::ofstream(engine::ContentRoot() / "generated" / ("test-no-" + name)) << level.dump();
        auto without = app::Solve(app::SolveOptions{.level = "generated/test-no-" + name});
        ASSERT_TRUE(without && without->solved);
        // Either gain is enough: a solution of 9 moves instead of 12 passes, and so does one of
        // the same length with fewer dead positions. If neither falls, the demon changed nothing
        // that matters and the test fails.
        EXPECT_TRUE(without->solution.size() < solved->solution.size() || without->dead < solved->dead);
    }
}

// Several at once: the level needs climbing and the levers both.
TEST(Generator, TheMechanicsTogetherAreAllNeeded) {
    const Generated g = Generate(5, "test-climbing-lever.json", {"climbing", "lever"});
    ASSERT_EQ(g.status, 0) << g.printed;
    // Forbidding one move at a time, with the other still allowed, shows that neither mechanic can
    // stand in for the other.
    for (const char* forbid : {"climb", "tap-lever"}) {
        auto without = app::Solve(app::SolveOptions{.level = "generated/test-climbing-lever.json",
                                                    .forbidden = static_cast<std::uint32_t>(*app::ParseForbid(forbid))});
        ASSERT_TRUE(without);
        EXPECT_FALSE(without->solved) << forbid;
    }
}

TEST(Generator, TheDayIsTheUtcDateAndItsSeedItsDigits) {
    using namespace std::chrono;
    struct Case {
        sys_seconds when;
        const char* date;
        std::uint32_t seed;
    };
    // The seed is the date read as one number: 2026-12-25 gives 2026 * 10000 + 12 * 100 + 25 =
    // 20261225. The last second of a day still belongs to it and the next midnight starts a new
    // one; the leap day and a year before 2000 are covered as well.
    for (const Case& c : {Case{sys_days{2026y / December / 25}, "2026-12-25", 20261225u},
                          Case{sys_days{2026y / December / 25} + 23h + 59min + 59s, "2026-12-25", 20261225u},
                          Case{sys_days{2026y / December / 26}, "2026-12-26", 20261226u},
                          Case{sys_days{2000y / February / 29} + 12h, "2000-02-29", 20000229u},
                          Case{sys_days{1999y / December / 31} + 23h + 59min + 59s, "1999-12-31", 19991231u}}) {
        EXPECT_EQ(DailyPuzzle::DateOf(c.when), c.date);
        EXPECT_EQ(DailyPuzzle::SeedOf(c.date), c.seed);
    }
    // A date needs its dashes, its two-digit month and digits elsewhere; anything else here gives
    // seed 0.
    for (const char* bad : {"", "2026-1-25", "2026/12/25", "2026-12-2x", "20261225"}) EXPECT_EQ(DailyPuzzle::SeedOf(bad), 0u) << bad;
    // The day's mechanics come from its seed alone, so every machine makes the same puzzle.
    EXPECT_EQ(app::DailyMechanics(20261225u), app::DailyMechanics(20261225u));
    // The exact list is pinned because a changed choice of mechanics would give the same day a
    // different puzzle.
    EXPECT_EQ(app::DailyMechanics(20261225u), (std::vector<std::string>{"climbing", "lever"}));
}

// A fixed day's puzzle: made, kept in the data folder, fetched from there the next time (a kept
// copy that is no level is made again), solvable, and opened in the game as a level.
TEST(Generator, TheLevelOfTheDayIsKeptSolvableAndOpens) {
    // A data folder of this process's own, emptied first, so that the first call has to make the
    // puzzle and the player's kept ones are left alone.
    const fs::path data = fs::temp_directory_path() / ("quenvale-daily-" + std::to_string(::getpid()));
    fs::remove_all(data);
    ::setenv("XDG_DATA_HOME", data.c_str(), 1);
    const std::string date = "2026-12-25";
    auto made = app::DailyLevel(date, DailyPuzzle::SeedOf(date));
    ASSERT_TRUE(made) << made.error().Message();
    const fs::path kept = data / "quenvale" / "daily" / (date + ".json");
    std::ifstream in(kept, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), *made);

    // The extra newline leaves the JSON valid but marks the copy: getting it back shows that the
    // kept file was read and the level not made again.
    std::ofstream(kept, std::ios::binary | std::ios::trunc) << *made << "\n";
    EXPECT_EQ(app::DailyLevel(date, DailyPuzzle::SeedOf(date)).value(), *made + "\n");
    // Broken off in the middle, this copy does not parse, so the level is made anew and must equal
    // the first one byte for byte.
    std::ofstream(kept, std::ios::binary | std::ios::trunc) << "{\"layers\": [";
    EXPECT_EQ(app::DailyLevel(date, DailyPuzzle::SeedOf(date)).value(), *made);

    // The kept copy lies in the data folder, so it is copied under the content folder where the
    // validator and the solver can be given its content path.
    std::ofstream(engine::ContentRoot() / "generated" / "test-daily.json", std::ios::binary | std::ios::trunc) << *made;
    std::ostringstream out, err;
    EXPECT_EQ(app::ValidateLevel("generated/test-daily.json", out, err), 0) << out.str() << err.str();
    auto solved = app::Solve(app::SolveOptions{.level = "generated/test-daily.json"});
    ASSERT_TRUE(solved && solved->solved);

    {
        // The block ends the session before the files it may have loaded are removed below.
        app::GameSession session(engine::EngineConfig{});
        ASSERT_TRUE(session.LoadFirstScene());
        engine::Engine& engine = session.engine();
        engine::Engine::Scope current(engine);
        engine.StepFrames(2);
        ASSERT_TRUE(DailyPuzzle::Open(std::chrono::sys_days{std::chrono::year{2026} / 12 / 25}));
        // Opening the puzzle adds it at the end of the build list, so its index is the last one.
        const int daily = static_cast<int>(engine.buildList().size()) - 1;
        EXPECT_EQ(engine.buildList().back().path, "generated/daily-" + date + ".json");
        // The scene change takes some frames, so step until the puzzle is active, but at most 600
        // times; a change that never comes then fails the check below instead of hanging the test.
        for (int frame = 0; frame < 600 && engine.activeSceneBuildIndex() != daily; ++frame) engine.Step();
        EXPECT_EQ(engine.activeSceneBuildIndex(), daily);
        EXPECT_NE(engine::FindWithTag("Player"), nullptr);
        // Played as a level of its own: no chapter level is the current one.
        ASSERT_NE(SceneLoader::Instance(), nullptr);
        EXPECT_EQ(SceneLoader::Instance()->CurrentLevel(), nullptr);
    }
    ::unsetenv("XDG_DATA_HOME");
    fs::remove_all(data);
    fs::remove(engine::ContentRoot() / "generated" / ("daily-" + date + ".json"));
}

// The seed must fit 32 bits without a sign: 4294967296 is 2 to the power of 32, one past the
// largest. A mechanic named twice is kept once, in the place where it first stood, while an
// unknown or empty name refuses the whole command line.
TEST(Generator, CommandLineTakesASeedAndAKnownMechanicOnly) {
    const app::Options o = app::ParseCommandLine({"generate", "--seed", "42", "--mechanics", "cracked", "--out", "x.json"});
    EXPECT_EQ(o.mode, app::Mode::Generate);
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.out, "x.json");
    const app::Options several = app::ParseCommandLine({"generate", "--seed", "1", "--mechanics", "climbing,soul,climbing"});
    EXPECT_EQ(several.mechanics, (std::vector<std::string>{"climbing", "soul"}));
    for (const std::vector<std::string>& bad : {std::vector<std::string>{"generate"},
                                                {"generate", "--seed", "-1"},
                                                {"generate", "--seed", "4294967296"},
                                                {"generate", "--seed", "1x"},
                                                {"generate", "--seed", "1", "--mechanics", "lava"},
                                                {"generate", "--seed", "1", "--mechanics", "climbing,,soul"},
                                                {"generate", "--seed", "1", "--mechanics", ""}})
        EXPECT_THROW(app::ParseCommandLine(bad), app::UsageError) << bad.back();
}

}  // namespace
