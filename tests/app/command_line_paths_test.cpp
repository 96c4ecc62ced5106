// Paths on the command line: a file as given from the current folder, else a file inside the
// content folder; a scene must lie in the content folder either way.
#include "app/GameSession.h"
#include "engine/content/ContentPath.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// Checks how a path typed on the command line becomes a file to open, and how a scene argument
// becomes a path relative to the content folder. The fixture makes a scratch folder the current
// one, so relative arguments can be tried against files the tests put there, while shipped content
// is still found through the content root. The current folder belongs to the whole process, so it
// is saved before the change and put back after each test.
class CommandLinePathTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_saved = fs::current_path();
        // The process id keeps test processes running side by side out of each other's folder.
        m_dir = fs::temp_directory_path() / ("quenvale_paths_" + std::to_string(::getpid()));
        fs::create_directories(m_dir / "folder");
        std::ofstream(m_dir / "mine.txt") << "quit\n";
        fs::current_path(m_dir);
    }
    void TearDown() override {
        // Step out of the scratch folder before deleting it, so the process is not left standing
        // in a folder that is gone.
        fs::current_path(m_saved);
        fs::remove_all(m_dir);
    }
    fs::path m_dir;

private:
    fs::path m_saved;
};

}  // namespace

TEST_F(CommandLinePathTest, AFileAsGivenComesFirstThenTheContentFolder) {
    EXPECT_EQ(*app::ResolveCommandLinePath("mine.txt"), fs::path("mine.txt"));
    EXPECT_EQ(*app::ResolveCommandLinePath((m_dir / "mine.txt").string()), m_dir / "mine.txt");
    EXPECT_EQ(*app::ResolveCommandLinePath("scripts/sandbox_walk.txt"), engine::ResolveContentPath("scripts/sandbox_walk.txt"));

    const std::string content = engine::ContentRoot().string();
    struct Case {
        const char* argument;
        std::string message;
    };
    // A plain relative path missing in both places names the content folder in its message; an
    // absolute path, or one that climbs with two dots, gets the short form.
    const Case cases[] = {
        {"scripts/none.txt", "scripts/none.txt: no such file here or in the content folder " + content},
        {"/nowhere/none.txt", "/nowhere/none.txt: no such file"},
        {"../none.txt", "../none.txt: no such file"},
        {"folder", "folder: not a file"},
        {"", "an empty path names no file"},
    };
    for (const Case& c : cases) {
        auto resolved = app::ResolveCommandLinePath(c.argument);
        ASSERT_FALSE(resolved) << c.argument;
        EXPECT_EQ(resolved.error().Message(), c.message);
    }
}

TEST_F(CommandLinePathTest, AScenePathBecomesAContentPathAndMustLieInTheContentFolder) {
    const fs::path sandbox = engine::ResolveContentPath("assets/levels/sandbox.json");
    EXPECT_EQ(*app::SceneArgumentToContentPath("assets/levels/sandbox.json"), "assets/levels/sandbox.json");
    EXPECT_EQ(*app::SceneArgumentToContentPath(sandbox.string()), "assets/levels/sandbox.json");
    auto outside = app::SceneArgumentToContentPath("mine.txt");
    ASSERT_FALSE(outside);
    EXPECT_NE(outside.error().reason.find("scene files must lie inside the content folder"), std::string::npos);
}

TEST_F(CommandLinePathTest, ASameNamedFileHereHidesNoContentSceneAndTwoDotsStartingANameClimbNothing) {
    // This copy lies outside the content folder, so taking the current folder's file first would
    // end in a refusal instead of the content path.
    fs::create_directories(m_dir / "assets/levels");
    std::ofstream(m_dir / "assets/levels/sandbox.json") << "{}";
    EXPECT_EQ(*app::SceneArgumentToContentPath("assets/levels/sandbox.json"), "assets/levels/sandbox.json");

    fs::create_directories(m_dir / "content");
    std::ofstream(m_dir / "content/..odd.json") << "{}";
    const std::string saved = std::getenv("QUENVALE_CONTENT_DIR") ? std::getenv("QUENVALE_CONTENT_DIR") : "";
    ::setenv("QUENVALE_CONTENT_DIR", (m_dir / "content").c_str(), 1);
    // The two dots are part of an ordinary file name, so looking just at how the relative path
    // begins would mistake it for one that climbs out.
    auto odd = app::SceneArgumentToContentPath((m_dir / "content/..odd.json").string());
    ::setenv("QUENVALE_CONTENT_DIR", saved.c_str(), 1);
    ASSERT_TRUE(odd) << odd.error().Message();
    EXPECT_EQ(*odd, "..odd.json");
}
