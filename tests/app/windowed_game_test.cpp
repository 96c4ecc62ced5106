// The game in a real window: a scripted drag and a mouse drag move the hero on the sandbox
// level, and the screenshot shows him at the centre of the picture. Without a display these
// tests skip; CI runs them under Xvfb with Mesa's software renderer.
#include "app/WindowedGame.h"
#include "engine/core/Find.h"
#include "engine/core/Log.h"
#include "game/grid/GridEntity.h"
#include "game/narrative/HeadsUpDisplay.h"
#include "game/grid/Tile.h"
#include "platform/sdl/Window.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

#include <SDL.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr const char* kSandbox = "assets/levels/sandbox.json";

fs::path TempFile(const std::string& name) {
    return fs::temp_directory_path() / ("quenvale_window_" + std::to_string(::getpid()) + "_" + name);
}

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
    glm::ivec3 At(int x, int y) const {   // y counted from the top
        const auto i = 3 * (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x));
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
};

Picture ReadPicture(const fs::path& path) {
    Picture p;
    int channels = 0;
    unsigned char* data = stbi_load(path.c_str(), &p.width, &p.height, &channels, 3);
    if (!data) return {};
    p.rgb.assign(data, data + 3 * static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height));
    stbi_image_free(data);
    return p;
}

// The hero's cloak is a saturated blue; the tiles are a grey lilac and the sky near black.
bool HeroColoured(glm::ivec3 c) { return c.b >= 90 && c.b - c.r >= 28 && c.b - c.g >= 22; }
// The top faces of the tiles: light, barely tinted.
bool TileColoured(glm::ivec3 c) { return c.r >= 150 && c.b >= 150 && std::abs(c.b - c.r) < 25; }

class WindowedGameTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Log::SetConsoleEnabled(false); }
    void TearDown() override {
        game.reset();
        for (const fs::path& p : m_files) fs::remove(p);
    }

    // Opens the game, or skips the test on a machine without a display.
    void Open(app::Options options) {
        std::string error;
        try {
            game = app::WindowedGame::Open(options, error);
        } catch (const platform::NoDisplayError& e) {
            GTEST_SKIP() << "windowed test skipped: " << e.what();
        }
        ASSERT_NE(game, nullptr) << error;
    }
    fs::path Write(const std::string& name, const std::string& text) {
        fs::path p = TempFile(name);
        std::ofstream(p) << text;
        m_files.push_back(p);
        return p;
    }
    fs::path Output(const std::string& name) {
        m_files.push_back(TempFile(name));
        return m_files.back();
    }
    // The sandbox with an input script, saving a screenshot after it.
    app::Options Scripted(const std::string& name, const std::string& script) {
        app::Options options;
        options.scene = kSandbox;
        options.input = Write(name + ".txt", script).string();
        options.screenshot = Output(name + ".png").string();
        return options;
    }
    app::WindowedGame::FrameResult RunToEnd() {
        app::WindowedGame::FrameResult r;
        while ((r = game->Frame()) == app::WindowedGame::FrameResult::Running) {}
        return r;
    }
    static glm::ivec3 HeroCell() {
        engine::GameObject* hero = engine::FindWithTag("Player");
        return glm::ivec3(glm::round(hero->GetComponent<GridEntity>()->CurrentTile()->transform().position()));
    }

    std::unique_ptr<app::WindowedGame> game;

private:
    std::vector<fs::path> m_files;
};

TEST_F(WindowedGameTest, AScriptedDragMovesTheHeroAndTheScreenshotShowsHimOnTheBoard) {
    // The level's hint opens 1.5 s in and closes as the hero steps on: the picture is taken after,
    // with the camera back at rest on the whole board.
    const app::Options options = Scripted("walk", "wait 2\nsettle 10\nswipe 60 -60\nsettle 10\nwait 1.5\n");
    Open(options);
    if (!game) return;
    ASSERT_EQ(HeroCell(), glm::ivec3(0, 0, 0));
    ASSERT_EQ(RunToEnd(), app::WindowedGame::FrameResult::Finished) << game->Error();
    EXPECT_EQ(HeroCell(), glm::ivec3(1, 0, 0)) << "one step East";

    const Picture shot = ReadPicture(options.screenshot);
    ASSERT_GT(shot.width, 0) << "the screenshot decodes";
    const glm::ivec2 size = game->Window().DrawableSize();
    EXPECT_EQ(glm::ivec2(shot.width, shot.height), size);
    // The camera frames the whole board: the hero's cloak and the tiles are in the picture, and
    // the board stands about the middle of it (the lens keeps room for the display's buttons, so
    // not exactly there).
    int hero = 0, tiles = 0;
    glm::dvec2 tileSum{0.0};
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x) {
            hero += HeroColoured(shot.At(x, y));
            if (TileColoured(shot.At(x, y))) {
                ++tiles;
                tileSum += glm::dvec2(x, y);
            }
        }
    EXPECT_GT(hero, 100) << "hero-coloured pixels";
    ASSERT_GT(tiles, 10000) << "tile tops";
    const glm::dvec2 board = tileSum / double(tiles);
    EXPECT_LT(std::abs(board.x - shot.width / 2.0), shot.width / 4.0) << "the board about the middle of the picture";
    EXPECT_LT(std::abs(board.y - shot.height / 2.0), shot.height / 4.0) << "the board about the middle of the picture";
    EXPECT_FALSE(HeroColoured(shot.At(5, 5))) << "the sky in the corner";
}

TEST_F(WindowedGameTest, AMouseDragInTheWindowMovesTheHeroAndEscapeWorksTheInLevelMenu) {
    app::Options options;
    options.scene = kSandbox;
    Open(options);
    if (!game) return;
    while (!game->Session().IsSettled() || game->Session().engine().time().frameCount < 2)
        ASSERT_EQ(game->Frame(), app::WindowedGame::FrameResult::Running);

    // Window points, origin top-left: from the centre, right and down the screen.
    const glm::ivec2 centre = game->Window().WindowSize() / 2;
    auto push = [](SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); };
    auto button = [](Uint32 type, glm::ivec2 at) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = at.x;
        e.button.y = at.y;
        return e;
    };
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = centre.x + 40;
    motion.motion.y = centre.y + 40;
    push(button(SDL_MOUSEBUTTONDOWN, centre));
    game->Frame();
    push(motion);
    game->Frame();
    push(button(SDL_MOUSEBUTTONUP, centre + glm::ivec2(80, 80)));
    game->Frame();
    while (!game->Session().IsSettled()) ASSERT_EQ(game->Frame(), app::WindowedGame::FrameResult::Running);
    EXPECT_EQ(HeroCell(), glm::ivec3(1, 0, 0)) << "down-right on screen is East";

    // In a level Escape opens the display's menu and closes it again; it does not quit.
    auto* display = engine::FindObjectOfType<HeadsUpDisplay>();
    ASSERT_NE(display, nullptr);
    for (bool open : {true, false}) {
        SDL_Event key{};
        key.type = SDL_KEYDOWN;
        key.key.keysym.sym = SDLK_ESCAPE;
        key.key.state = SDL_PRESSED;
        push(key);
        EXPECT_EQ(game->Frame(), app::WindowedGame::FrameResult::Running);
        EXPECT_EQ(display->IsMenuOpen(), open);
    }
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    push(quit);
    EXPECT_EQ(game->Frame(), app::WindowedGame::FrameResult::Finished);
}

TEST_F(WindowedGameTest, AScriptThatFailsOrAScreenshotThatCannotBeSavedFails) {
    app::Options options = Scripted("hurry", "settle 10\nswipe 60 -60\nsettle 0.05\n");
    Open(options);
    if (!game) return;
    EXPECT_EQ(RunToEnd(), app::WindowedGame::FrameResult::Failed);
    EXPECT_EQ(game->Error(), options.input + ":3: the game did not settle within 0.05 s");
    EXPECT_FALSE(fs::exists(options.screenshot));
    game.reset();

    options.input.clear();
    options.screenshot = (TempFile("no_such_folder") / "shot.png").string();
    Open(options);
    ASSERT_EQ(RunToEnd(), app::WindowedGame::FrameResult::Failed);
    EXPECT_NE(game->Error().find(options.screenshot), std::string::npos) << game->Error();
}

// "All Turns Ended" and the like are info lines: in the traces, and in the window's terminal
// only with --verbose.
TEST_F(WindowedGameTest, PerMoveDiagnosticsReachTheTerminalOnlyWhenAskedFor) {
    for (bool verbose : {false, true}) {
        app::Options options = Scripted(verbose ? "verbose" : "quiet", "settle 10\nswipe 60 -60\nsettle 10\n");
        options.verbose = verbose;
        engine::Log::SetConsoleEnabled(true);
        testing::internal::CaptureStdout();
        int status = -1;
        try {
            status = app::RunWindowed(options);
        } catch (const platform::NoDisplayError& e) {
            testing::internal::GetCapturedStdout();
            GTEST_SKIP() << "windowed test skipped: " << e.what();
        }
        const std::string printed = testing::internal::GetCapturedStdout();
        engine::Log::SetConsoleEnabled(false);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(printed.find("All Turns Ended") != std::string::npos, verbose) << printed;
    }
}

TEST(WindowedGameOpenTest, ABrokenScriptOrSceneIsNamedBeforeAnyWindowOpens) {
    engine::Log::SetConsoleEnabled(false);
    app::Options options;
    options.scene = "assets/levels/no_such_level.json";
    std::string error;
    EXPECT_EQ(app::WindowedGame::Open(options, error), nullptr);
    EXPECT_NE(error.find("no_such_level.json"), std::string::npos) << error;

    options.input = "/nonexistent/script.txt";
    EXPECT_EQ(app::WindowedGame::Open(options, error), nullptr);
    EXPECT_EQ(error, "/nonexistent/script.txt: no such file");
}

}  // namespace
