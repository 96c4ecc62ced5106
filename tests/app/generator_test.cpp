// The level generator: a seed always draws the same level, the level it writes validates and the
// solver proves it with the length the generator quoted, and each mechanic asked for is needed.
#include "app/Cli.h"
#include "app/Generator.h"
#include "app/Solver.h"
#include "app/Tools.h"
#include "engine/content/ContentPath.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

struct Generated {
    int status = 0;
    std::string printed, source;
};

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

std::string Figure(const std::string& printed, const std::string& name) {
    std::istringstream lines(printed);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(name + " ", 0) == 0) return line.substr(name.size() + 1);
    return "";
}

TEST(Generator, ASeedGivesTheSameLevelEveryTime) {
    const Generated first = Generate(4, "test-seed-4-a.json");
    const Generated second = Generate(4, "test-seed-4-b.json");
    ASSERT_EQ(first.status, 0) << first.printed;
    EXPECT_FALSE(first.source.empty());
    EXPECT_EQ(first.source, second.source);
    EXPECT_NE(app::DrawCandidate(4, 0, {"cracked"}), app::DrawCandidate(5, 0, {"cracked"}));
    // Drawn from the engine's raw output, never a library's distribution: these rows are what
    // every machine draws for seed 1, so a change of the drawing shows here first.
    const std::string source = app::DrawCandidate(1, 0, {"soul", "lever"});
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
            ASSERT_TRUE(without);
            EXPECT_FALSE(without->solved);
            continue;
        }
        engine::Json level = engine::Json::parse(g.source);
        level.erase("enemies");
        std::ofstream(engine::ContentRoot() / "generated" / ("test-no-" + name)) << level.dump();
        auto without = app::Solve(app::SolveOptions{.level = "generated/test-no-" + name});
        ASSERT_TRUE(without && without->solved);
        EXPECT_TRUE(without->solution.size() < solved->solution.size() || without->dead < solved->dead);
    }
}

// Several at once: the level needs climbing and the levers both.
TEST(Generator, TheMechanicsTogetherAreAllNeeded) {
    const Generated g = Generate(5, "test-climbing-lever.json", {"climbing", "lever"});
    ASSERT_EQ(g.status, 0) << g.printed;
    for (const char* forbid : {"climb", "tap-lever"}) {
        auto without = app::Solve(app::SolveOptions{.level = "generated/test-climbing-lever.json",
                                                    .forbidden = static_cast<std::uint32_t>(*app::ParseForbid(forbid))});
        ASSERT_TRUE(without);
        EXPECT_FALSE(without->solved) << forbid;
    }
}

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
