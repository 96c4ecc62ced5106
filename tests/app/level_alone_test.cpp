// A level opened alone with --scene plays inside the level flow, as one chosen in the main
// menu: a death starts it over at its checkpoint, the in-level menu's Restart and Main menu
// work, and its end leads on to the next level of the list.
#include "played_level.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>


namespace {

using engine::Json;

// The scenes the trace saw become active, in order.
std::vector<std::string> Scenes(const PlayedLevel& p) {
    std::vector<std::string> scenes;
    // A scene loaded again adds its name again, so a restart shows as two equal entries in a row.
    for (const Json& l : p.lines)
        if (l.contains("scene")) scenes.push_back(l["scene"]);
    return scenes;
}

TEST(LevelAloneTest, ADeathStartsTheLevelOverAtItsCheckpoint) {
    PlayedLevel p = PlayScene("assets/levels/crumbling_path.json", "crumbling_path_restart");
    // Fatal on purpose: the checks below call lines.back(), which is undefined if the run left no
    // trace lines.
    ASSERT_EQ(p.status, 0) << p.err;
    EXPECT_TRUE(p.Logged("Player died"));
    EXPECT_TRUE(p.Logged("Checkpoint loaded: 1"));
    EXPECT_EQ(Scenes(p), (std::vector<std::string>{"CrumblingPath", "CrumblingPath"}));
    // Read from the last line rather than through State(), which for a level opened alone stops
    // before the second scene line and would give the hero as he was before the reload.
    const Json& state = p.lines.back()["state"];
    EXPECT_EQ(state["level"], "Crumbling Path");
    EXPECT_EQ(state["checkpoint"], 1);
    EXPECT_EQ(state["hero"]["alive"], true);
    EXPECT_EQ(state["hero"]["tile"], Json::parse("[3, 0, 0]")) << "at the checkpoint";
    EXPECT_EQ(state["hero"]["arrows"], 1) << "with the checkpoint's arrow";
}

TEST(LevelAloneTest, ItsEndLeadsOnToTheNextLevelOfTheList) {
    PlayedLevel p = PlayScene("assets/levels/lava_crossing.json", "lava_crossing_leads_on");
    ASSERT_EQ(p.status, 0) << p.err;
    EXPECT_NE(p.Event("EndOfLevelEvent"), nullptr);
    EXPECT_EQ(Scenes(p), (std::vector<std::string>{"LavaCrossing", "CrumblingPath"}));
    const Json& state = p.lines.back()["state"];
    EXPECT_EQ(state["level"], "Crumbling Path");
    // The level's own start; the checkpoint restart in the test above puts him on [3, 0, 0]
    // instead.
    EXPECT_EQ(state["hero"]["tile"], Json::parse("[0, 0, 0]"));
}

TEST(LevelAloneTest, RestartAndMainMenuInTheInLevelMenuWork) {
    // Restart accounts for the second FirstClimb in the scene list, and the button pressed in the
    // reopened menu for MainMenu.
    PlayedLevel p = PlaySceneWithScript("assets/levels/sandbox.json",
                             "swipe 60 -60\nsettle\npress Menu\nwait 0.5\npress Restart\nsettle\n"
                             "press Menu\nwait 0.5\npress Back to main menu\nsettle\n");
    ASSERT_EQ(p.status, 0) << p.err;
    EXPECT_EQ(Scenes(p), (std::vector<std::string>{"FirstClimb", "FirstClimb", "MainMenu"}));
    const Json& state = p.lines.back()["state"];
    EXPECT_EQ(state["scene"], "MainMenu");
    EXPECT_EQ(state["level"], "First Climb") << "kept, as when the level was chosen in the menu";
}

TEST(LevelAloneTest, ItClearsTheTemporaryFileOfASaveWhoseProcessDied) {
    namespace fs = std::filesystem;
    const fs::path config = fs::temp_directory_path() / ("quenvale_alone_config_" + std::to_string(::getpid()));
    fs::create_directories(config / "quenvale");
    const pid_t child = ::fork();
    // _Exit skips the exit handlers and stream flushing the child inherited from the test process.
    if (child == 0) std::_Exit(0);
    // Also stops on a failed fork, whose -1 would make waitpid wait for any child. Once reaped,
    // the child's id no longer names a process.
    ASSERT_GT(child, 0);
    ::waitpid(child, nullptr, 0);
    const fs::path stale = config / "quenvale" / ("preferences.json.tmp-" + std::to_string(child));
    // The unnamed stream closes at the end of the statement, so the file is complete before the
    // game starts.
    std::ofstream(stale) << "{";
    const char* saved = std::getenv("XDG_CONFIG_HOME");
    // Copied because setenv may invalidate the pointer getenv returned; after that, saved only
    // tells set from unset.
    const std::string before = saved ? saved : "";
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    // The game runs inside this process, so it sees the changed variable.
    PlayedLevel p = PlaySceneWithScript("assets/levels/sandbox.json", "quit\n");
    if (saved) ::setenv("XDG_CONFIG_HOME", before.c_str(), 1);
    else ::unsetenv("XDG_CONFIG_HOME");
    // Not fatal, so the directory is still removed when a check fails.
    EXPECT_EQ(p.status, 0) << p.err;
    EXPECT_FALSE(fs::exists(stale)) << "the settings were read, as from the main menu";
    fs::remove_all(config);
}

TEST(LevelAloneTest, ASceneThatIsNotALevelOpensAsItIs) {
    PlayedLevel p = PlaySceneWithScript("scenes/MainMenu.json", "settle\n");
    ASSERT_EQ(p.status, 0) << p.err;
    EXPECT_EQ(p.lines.back()["state"]["level"], nullptr);
}

}  // namespace
