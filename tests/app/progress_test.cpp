// The player's progress across runs: each run here is a process of its own (forked), as a
// restart of the game would be, with its own configuration folder.
#include "played_level.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

namespace {

namespace fs = std::filesystem;

class ProgressTest : public ::testing::Test {
protected:
    ProgressTest() {
        config = fs::temp_directory_path() / ("quenvale_progress_" + std::to_string(::getpid()) + "_" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(config);
        fs::create_directories(config / "quenvale");
    }
    ~ProgressTest() override { fs::remove_all(config); }

    // Runs `body` in a child process whose configuration folder is the test's; its exit status.
    int InChild(const std::function<bool()>& body) {
        const pid_t child = ::fork();
        if (child == 0) {
            ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
            std::_Exit(body() ? 0 : 1);
        }
        int status = -1;
        if (child > 0) ::waitpid(child, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // The child's run from the main menu with Continue pressed: true when it opened `level`
    // and the log's warnings about the preferences file were `warnings`.
    int ContinueOpens(const std::string& level, int warnings = 0) {
        return InChild([&] {
            PlayedLevel p = PlaySceneWithScript("", "settle\npress Continue\nwait 3\n");
            int seen = 0;
            for (std::size_t at = 0; (at = p.err.find("Preferences file", at)) != std::string::npos; ++at) ++seen;
            for (const engine::Json& l : p.lines)
                seen += l.contains("text") && l["text"].get<std::string>().find("Preferences file") != std::string::npos;
            const bool ok = p.status == 0 && p.State()["level"] == level && seen == warnings;
            if (!ok) std::fprintf(stderr, "status %d, level %s, %d warnings: %s\n", p.status, p.State()["level"].dump().c_str(), seen, p.err.c_str());
            return ok;
        });
    }
    fs::path Preferences() const { return config / "quenvale" / "preferences.json"; }

    fs::path config;
};

TEST_F(ProgressTest, ALevelFinishedInOneRunIsReadByTheNextAndContinueOpensTheFirstUnfinished) {
    EXPECT_EQ(ContinueOpens("Prologue"), 0) << "nothing finished: the first level";
    EXPECT_EQ(InChild([] { return PlayScene("", "prologue_from_menu").status == 0; }), 0);
    const engine::Json saved = engine::Json::parse(std::ifstream(Preferences()));
    ASSERT_TRUE(saved["ints"].contains("Progress.Prologue.best")) << saved.dump();
    EXPECT_GT(saved["ints"]["Progress.Prologue.best"].get<int>(), 0);
    EXPECT_EQ(ContinueOpens("First Climb"), 0) << "the next run reads it";
}

TEST_F(ProgressTest, ACorruptFileIsSetAsideWithOneWarningAndPlayStartsAfresh) {
    std::ofstream(Preferences()) << "{\"ints\": {\"Progress.Prologue.best\": 5";
    EXPECT_EQ(ContinueOpens("Prologue", 1), 0);
    int aside = 0;
    for (const auto& entry : fs::directory_iterator(config / "quenvale"))
        aside += entry.path().filename().string().starts_with("preferences.json.corrupt-");
    EXPECT_EQ(aside, 1);
}

}  // namespace
