// A whole turn with level objects moving, headless, all in one run: the hero's swipe, his
// step, 10 shooting lava answering it and 10 platforms sent to their next stop at the swipe
// (as one lever would send them), until the game has settled after "All Turns Ended". The
// floor is 20 x 4 tiles; the hero walks east and west along its southern edge; the lava
// shuttles a cell north and south above the floor's far row, the platforms (a tile each, off
// its northern edge) a cell north and south, so nothing ever blocks a move and each turn costs
// the same.
// Printed afterwards as ratios against the same turn with the hero alone. frames/turn shows
// how long the player waits: a platform eases in for about 0.7 s.
#include "bench/RatioReporter.h"
#include "bench/TurnLoop.h"
#include "engine/core/Find.h"
#include "engine/core/Log.h"
#include "game/level/MovingPlatform.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <string>
#include <vector>

namespace {

constexpr int kWidth = 20;
constexpr int kDepth = 4;

engine::Json Level(int platforms, int lava) {
    engine::Json rows = engine::Json::array();
    for (int z = kDepth; z >= 0; --z) {
        std::string row(kWidth, z < kDepth ? '#' : '.');
        if (z == kDepth)
            for (int i = 0; i < platforms; ++i) row[static_cast<std::size_t>(2 * i)] = '#';
        if (z == 0) row[0] = 'S';
        rows.push_back(row);
    }
    engine::Json objects = engine::Json::array({{{"id", "hero"}, {"template", "templates/hero.json"}, {"on", {0, 0, 0}}}});
    engine::Json tiles = engine::Json::array();
    for (int i = 0; i < platforms; ++i) {
        const std::string id = fmt::format("platform{}", i);
        const int x = 2 * i;
        objects.push_back({{"id", id},
                           {"template", "templates/moving_platform.json"},
                           {"transform", {{"position", {x, 0, kDepth}}}},
                           {"components", {{{"type", "MovingPlatform"}, {"fields", {{"waypoints", {{x, 0, kDepth + 1}}}}}}}}});
        tiles.push_back({{"at", {x, 0, kDepth}}, {"parent", id}});
    }
    for (int i = 0; i < lava; ++i) {
        const int x = 2 * i;
        objects.push_back({{"id", fmt::format("lava{}", i)},
                           {"template", "templates/lava.json"},
                           {"transform", {{"position", {x, 1, kDepth - 1}}}},
                           {"components", {{{"type", "ShootingLava"}, {"fields", {{"positions", {{x, 1, kDepth}}}}}}}}});
    }
    return {{"layers", engine::Json::array({rows})}, {"tiles", tiles}, {"objects", objects}};
}

void Turn(benchmark::State& state, int platforms, int lava) {
    app::GameSession game{engine::EngineConfig{1.0f / 60.0f, false}};
    if (!LoadBenchLevel(state, game, Level(platforms, lava), fmt::format("objects{}_{}", platforms, lava))) return;
    const std::vector<MovingPlatform*> moving = engine::FindObjectsOfType<MovingPlatform>();
    PlayTurns(state, game, [&] {
        for (MovingPlatform* p : moving) p->Move();
    });
}

struct Case {
    const char* name;
    int platforms;
    int lava;
};
constexpr Case kCases[] = {{"Turn/hero_alone", 0, 0},
                           {"Turn/lava:10", 0, 10},
                           {"Turn/platforms:10", 10, 0},
                           {"Turn/platforms:10/lava:10", 10, 10}};

}  // namespace

int main(int argc, char** argv) {
    engine::Log::SetConsoleMinimum(engine::LogType::Warning);   // not a line per turn
    for (const Case& c : kCases)
        benchmark::RegisterBenchmark(c.name, Turn, c.platforms, c.lava)->Unit(benchmark::kMillisecond);
    RatioReporter reporter;
    if (!RunBenchmarks(argc, argv, reporter)) return 1;

    fmt::print("\n");
    for (const Case& c : kCases)
        if (c.platforms + c.lava > 0)
            fmt::print("{} / hero alone: {}\n", c.name, reporter.Ratio(c.name, kCases[0].name));
    return 0;
}
