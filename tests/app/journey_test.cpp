// The whole game as a player meets it, in two processes of the real executable: the first plays
// from the main menu through every level by its shipped solution to the ending and back to the
// main menu; the second, a later start of the game on the same configuration folder, reads the
// progress the first one left.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct GameRun {
    int status = -1;
    std::vector<std::string> lines;   // its standard output
};

// The game run with `args`, its configuration folder `config`; stdout read back by line.
GameRun RunGame(const std::vector<std::string>& args, const fs::path& config, const fs::path& output) {
    std::vector<std::string> env{"XDG_CONFIG_HOME=" + config.string()};
    for (char** e = environ; *e; ++e)
        if (!std::string(*e).starts_with("XDG_CONFIG_HOME=")) env.emplace_back(*e);
    std::vector<char*> envp, argv{const_cast<char*>(QUENVALE_BINARY)};
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> owned = args;
    for (auto& a : owned) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    GameRun run;
    pid_t child = -1;
    if (posix_spawn(&child, QUENVALE_BINARY, &actions, nullptr, argv.data(), envp.data()) == 0) {
        int status = 0;
        ::waitpid(child, &status, 0);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    std::ifstream in(output);
    for (std::string line; std::getline(in, line);) run.lines.push_back(line);
    return run;
}

class JourneyTest : public ::testing::Test {
protected:
    JourneyTest() {
        dir = fs::temp_directory_path() / ("quenvale_journey_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "config" / "quenvale");
    }
    ~JourneyTest() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(JourneyTest, FromTheMainMenuThroughEveryLevelToTheEndingAndBackAndTheNextStartReadsTheProgress) {
    const GameRun journey = RunGame({"run", "--headless", "--input", std::string(QUENVALE_TEST_DATA) + "/journey.txt", "--trace"},
                                dir / "config", dir / "journey.jsonl");
    ASSERT_EQ(journey.status, 0) << (journey.lines.empty() ? "" : journey.lines.back());

    // Per scene visited, in order: its name, whether it was won, and the dialogue sentences
    // told after it was won (the chapters' closing words).
    struct Visit {
        std::string scene;
        bool won = false;
        std::vector<std::string> toldAfterWinning;
    };
    std::vector<Visit> visits;
    int deaths = 0;
    bool ended = false;
    nlohmann::json last;
    for (const std::string& text : journey.lines) {
        const nlohmann::json l = nlohmann::json::parse(text);
        if (l.contains("scene") && !l.contains("state")) visits.push_back({l["scene"]});
        if (l.contains("state")) last = l["state"];
        if (visits.empty()) continue;
        if (l.contains("event")) {
            visits.back().won |= l["event"] == "EndOfLevelEvent";
            deaths += l["event"] == "GameOverEvent";
        }
        if (!l.contains("text")) continue;
        const std::string logged = l["text"];
        if (visits.back().won && logged.starts_with("Dialogue sentence ")) visits.back().toldAfterWinning.push_back(logged);
        ended |= logged == "The game ends: Every level finished. Thank you for playing";
    }
    std::vector<std::string> scenes;
    for (const Visit& v : visits) scenes.push_back(v.scene);
    const std::vector<std::string> kOrder{
        "MainMenu", "Prologue", "FirstClimb", "AroundTheTower", "DemonCorridor", "SoulWatch", "LavaCrossing",
        "CrumblingPath", "FiendBridge", "ValesGate", "MainMenu", "HangingStair", "WakingDemon", "SoulWell",
        "WatchersWall", "DemonsFall", "LongHall", "SunkenCrown", "MainMenu", "HandLever", "Ferry", "LavaLoop",
        "SpikeGate", "OneCharge", "ForgeRun", "HeartOfForge", "SoulFerry", "FrozenGates", "TwinWatchers",
        "EmberAscent", "FiendsErrand", "DemonsToll", "QuenvaleSummit", "Epilogue", "MainMenu"};
    ASSERT_EQ(scenes, kOrder);
    EXPECT_EQ(deaths, 0);
    // Each chapter's closing words are told once its finale is won, and only then.
    const std::map<std::string, std::size_t> kClosing{
        {"ValesGate", 4}, {"SunkenCrown", 4}, {"HeartOfForge", 4}, {"QuenvaleSummit", 6}};
    for (const Visit& v : visits) {
        SCOPED_TRACE(v.scene);
        EXPECT_EQ(v.won, v.scene != "MainMenu");
        const auto closing = kClosing.find(v.scene);
        EXPECT_EQ(v.toldAfterWinning.size(), closing == kClosing.end() ? 0 : closing->second);
    }
    EXPECT_TRUE(ended) << "the last level ends on the ending card";
    EXPECT_EQ(last["scene"], "MainMenu");
    EXPECT_TRUE(last["level"].is_null());

    // A later start of the game on the same folder reads every level finished, its best the
    // moves its winning script made: par, but for the few scripts written longer by hand.
    const GameRun progress = RunGame({"progress"}, dir / "config", dir / "progress.txt");
    ASSERT_EQ(progress.status, 0);
    ASSERT_EQ(progress.lines.size(), 32u);
    EXPECT_EQ(progress.lines.back(), "finished 31 of 31");
    const std::map<std::string, int> longer = {{"Around the Tower", 14}, {"Demon Corridor", 9}, {"Soul Watch", 14}};
    for (std::size_t i = 0; i + 1 < progress.lines.size(); ++i) {
        const std::string& line = progress.lines[i];
        SCOPED_TRACE(line);
        const auto best = line.find(": finished, best ");
        const auto par = line.find(", par ");
        ASSERT_NE(best, std::string::npos);
        ASSERT_NE(par, std::string::npos);
        const auto it = longer.find(line.substr(0, best));
        EXPECT_EQ(std::atoi(line.c_str() + best + 17), it != longer.end() ? it->second : std::atoi(line.c_str() + par + 6));
    }
    EXPECT_TRUE(progress.lines.front().starts_with("Prologue: "));
    EXPECT_TRUE(progress.lines[progress.lines.size() - 2].starts_with("Epilogue: "));
}

}  // namespace
