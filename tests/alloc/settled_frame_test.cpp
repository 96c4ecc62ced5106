// A settled frame allocates nothing: levels of every size step with the hero standing still,
// and every operator new in that time is counted. A program of its own, as it replaces the
// global operator new.
#include "app/GameSession.h"
#include "engine/content/ContentPath.h"
#include "engine/render/Screen.h"
#include "game/grid/LevelSource.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

namespace {
std::atomic<long> g_allocations{0};
}

// The replacements pair malloc with free; the compiler cannot see that they belong together.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// The standard library's temporary buffers (std::stable_sort's) come from the nothrow form:
// without it here they would be the sanitizer's, and freed by the delete above.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

constexpr const char* kSandbox = "assets/levels/sandbox.json";

// Allocations made by the given number of frames after the level has had time to settle.
long AllocationsOfSettledFrames(app::GameSession& game, int frames) {
    game.engine().GetService<engine::Screen>().SetSize(1280, 720);
    game.engine().StepFrames(240);
    const long before = g_allocations.load();
    game.engine().StepFrames(frames);
    return g_allocations.load() - before;
}

}  // namespace

TEST(SettledFrameTest, TheSandboxAllocatesNothing) {
    app::GameSession game(engine::EngineConfig{1.0f / 60.0f, false});
    ASSERT_TRUE(game.LoadScene(kSandbox));
    EXPECT_EQ(AllocationsOfSettledFrames(game, 120), 0);
}

TEST(SettledFrameTest, AFloorOfManyTilesAllocatesNothing) {
    engine::Json level = engine::ReadContentJson(kSandbox);
    engine::Json rows = engine::Json::array();
    for (int z = 0; z < 40; ++z) rows.push_back(std::string(z == 39 ? "S" : "#") + std::string(39, '#'));
    level["layers"] = engine::Json::array({rows});
    app::GameSession game(engine::EngineConfig{1.0f / 60.0f, false});
    const engine::SceneEntry floor{"floor", "floor.json",
                                   [&](engine::Scene& scene) { BuildLevel(scene, ReadLevelSource(level, "floor"), "floor"); }};
    ASSERT_TRUE(game.engine().LoadScene(floor));
    EXPECT_EQ(AllocationsOfSettledFrames(game, 120), 0);
}
