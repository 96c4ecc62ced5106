// The level generator: a seed always draws the same level, the level it writes validates and the
// solver proves it with the length the generator quoted, and the mechanics asked for are in it.
#include "app/Cli.h"
#include "app/Generator.h"
#include "app/Solver.h"
#include "app/Tools.h"
#include "engine/content/ContentPath.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

struct Generated {
    int status = 0;
    std::string printed, source;
};

Generated Generate(std::uint32_t seed, const std::string& name) {
    const fs::path file = engine::ContentRoot() / "generated" / name;
    std::ostringstream out, err;
    Generated g;
    g.status = app::RunGenerate(app::GenerateOptions{.seed = seed, .out = file.string()}, out, err);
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

TEST(Generator, CommandLineTakesASeedAndAKnownMechanicOnly) {
    const app::Options o = app::ParseCommandLine({"generate", "--seed", "42", "--mechanics", "cracked", "--out", "x.json"});
    EXPECT_EQ(o.mode, app::Mode::Generate);
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.out, "x.json");
    for (const std::vector<std::string>& bad : {std::vector<std::string>{"generate"},
                                                {"generate", "--seed", "-1"},
                                                {"generate", "--seed", "4294967296"},
                                                {"generate", "--seed", "1x"},
                                                {"generate", "--seed", "1", "--mechanics", "lava"},
                                                {"generate", "--seed", "1", "--mechanics", ""}})
        EXPECT_THROW(app::ParseCommandLine(bad), app::UsageError) << bad.back();
}

}  // namespace
