// What the grid's queries cost as levels grow. Two queries, as the game makes them: a walking
// ray (length 1, from a tile centre towards a neighbour) and a reach search (four rays of 10
// tiles along the axes, every hit). Square flat levels of 10^2, 10^4 and 10^6 tiles, queried
// through the broadphase and by a scan of every collider, all in the same run. Afterwards
// each broadphase time is printed as a ratio against the 10^2 level and against the scan of
// the same level.
//
// The broadphase is measured twice: casting from the tiles of a path that moves one tile per
// query (as the hero does, one step a turn), and from tiles picked at random all over the level,
// where the larger levels also pay for cache misses. On the 10^2 level a reach ray leaves the
// level after a few tiles, so it finds fewer hits (the hits column).
#include "bench/RatioReporter.h"
#include "engine/physics/PhysicsWorld.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr int kTilesMask = 1 << Layers::Tiles;
constexpr float kReach = 10.0f;
const glm::vec3 kAxes[4] = {{0, 0, 1}, {0, 0, -1}, {-1, 0, 0}, {1, 0, 0}};   // the reach search's order

struct Level {
    PhysicsWorld world;
    std::vector<ColliderId> tiles;
    std::vector<glm::vec3> path;     // tile centres to cast from, each next to the one before
    std::vector<glm::vec3> spread;   // tile centres to cast from, anywhere on the level
};

Level& LevelOfSide(int side) {
    static std::map<int, std::unique_ptr<Level>> levels;
    auto& level = levels[side];
    if (!level) {
        level = std::make_unique<Level>();
        level->tiles.reserve(static_cast<std::size_t>(side) * side);
        for (int x = 0; x < side; ++x)
            for (int z = 0; z < side; ++z)
                level->tiles.push_back(level->world.Add({BoxShape{glm::vec3(x, 0, z)}, Layers::Tiles}));
        std::mt19937 rng(7);
        std::uniform_int_distribution<int> cell(0, side - 1);
        glm::ivec3 at(side / 2, 0, side / 2);
        for (int i = 0; i < 1024; ++i) {
            level->spread.emplace_back(cell(rng), 0, cell(rng));
            glm::ivec3 next = at + glm::ivec3(kAxes[rng() % 4]);
            if (next.x >= 0 && next.x < side && next.z >= 0 && next.z < side) at = next;
            level->path.emplace_back(at);
        }
    }
    return *level;
}

// The reference: every collider through the same shape test.
template <class OnHit>
void Scan(const Level& level, glm::vec3 origin, glm::vec3 dir, float length, OnHit&& onHit) {
    for (ColliderId id : level.tiles) {
        const ColliderDesc& c = level.world.Get(id);
        if (kTilesMask >> c.layer & 1)
            if (auto hit = Cast(c.shape, origin, dir, length)) onHit(*hit);
    }
}

using Origins = std::vector<glm::vec3> Level::*;

// One query per iteration, from the next origin each time; query(level, origin, i) returns the
// number of hits.
template <class Query>
void Measure(benchmark::State& state, int side, Origins from, Query query) {
    Level& level = LevelOfSide(side);
    const auto& origins = level.*from;
    std::size_t i = 0, hits = 0;
    for (auto _ : state) {
        hits += query(level, origins[i % origins.size()], i);
        ++i;
    }
    state.counters["hits"] = benchmark::Counter(static_cast<double>(hits), benchmark::Counter::kAvgIterations);
}

void WalkGrid(benchmark::State& state, int side, Origins from) {
    Measure(state, side, from, [](Level& level, glm::vec3 origin, std::size_t i) {
        auto hit = level.world.Raycast(origin, kAxes[i % 4], 1.0f, kTilesMask);
        benchmark::DoNotOptimize(hit);
        return hit ? 1u : 0u;
    });
}

void WalkScan(benchmark::State& state, int side, Origins from) {
    Measure(state, side, from, [](Level& level, glm::vec3 origin, std::size_t i) {
        float nearest = PhysicsWorld::kInfinity;
        Scan(level, origin, kAxes[i % 4], 1.0f, [&](const CastResult& h) { nearest = std::min(nearest, h.distance); });
        benchmark::DoNotOptimize(nearest);
        return nearest < PhysicsWorld::kInfinity ? 1u : 0u;
    });
}

void ReachGrid(benchmark::State& state, int side, Origins from) {
    Measure(state, side, from, [](Level& level, glm::vec3 origin, std::size_t) {
        std::size_t hits = 0;
        for (glm::vec3 axis : kAxes) {
            auto all = level.world.RaycastAll(origin, axis, kReach, kTilesMask);
            hits += all.size();
            benchmark::DoNotOptimize(all.data());
        }
        return hits;
    });
}

void ReachScan(benchmark::State& state, int side, Origins from) {
    Measure(state, side, from, [](Level& level, glm::vec3 origin, std::size_t) {
        std::size_t hits = 0;
        for (glm::vec3 axis : kAxes) {
            std::vector<CastResult> all;
            Scan(level, origin, axis, kReach, [&](const CastResult& h) { all.push_back(h); });
            hits += all.size();
            benchmark::DoNotOptimize(all.data());
        }
        return hits;
    });
}

const int kSides[] = {10, 100, 1000};

std::string Name(const char* query, const char* how, int side) { return fmt::format("{}/{}/tiles:{}", query, how, side * side); }

}  // namespace

int main(int argc, char** argv) {
    using Fn = void (*)(benchmark::State&, int, Origins);
    struct Query {
        const char* name;
        Fn grid, scan;
    };
    const Query queries[] = {{"walk", WalkGrid, WalkScan}, {"reach", ReachGrid, ReachScan}};
    // The scan touches every collider whatever the origin: measured once, from the path.
    const std::pair<const char*, std::pair<Fn Query::*, Origins>> ways[] = {
        {"grid-path", {&Query::grid, &Level::path}},
        {"grid-spread", {&Query::grid, &Level::spread}},
        {"scan", {&Query::scan, &Level::path}},
    };
    for (const Query& q : queries)
        for (int side : kSides)
            for (auto& [how, way] : ways) {
                Fn fn = q.*(way.first);
                Origins from = way.second;
                benchmark::RegisterBenchmark(Name(q.name, how, side).c_str(),
                                             [=](benchmark::State& s) { fn(s, side, from); })
                    ->Unit(benchmark::kNanosecond);
            }

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    auto time = [&](const char* query, const char* how, int side) {
        auto it = reporter.times.find(Name(query, how, side));
        return it == reporter.times.end() ? 0.0 : it->second;
    };
    // "-" where a run was filtered out.
    auto ns = [](double t) { return t > 0 ? fmt::format("{:.1f}", t) : std::string("-"); };
    auto ratio = [](double a, double b) { return a > 0 && b > 0 ? fmt::format("{:.2f}", a / b) : std::string("-"); };
    fmt::print("\n{:<6} {:>9} {:>11} {:>8} {:>11} {:>8} {:>13} {:>10}\n", "query", "tiles", "path ns", "vs 10^2",
               "spread ns", "vs 10^2", "scan ns", "scan/path");
    for (const Query& q : queries)
        for (int side : kSides) {
            double path = time(q.name, "grid-path", side), spread = time(q.name, "grid-spread", side);
            double scan = time(q.name, "scan", side);
            fmt::print("{:<6} {:>9} {:>11} {:>8} {:>11} {:>8} {:>13} {:>10}\n", q.name, side * side, ns(path),
                       ratio(path, time(q.name, "grid-path", kSides[0])), ns(spread),
                       ratio(spread, time(q.name, "grid-spread", kSides[0])), ns(scan), ratio(scan, path));
        }
    const Level& largest = LevelOfSide(kSides[2]);
    fmt::print("\n{} tiles: {} cells, {:.1f} MiB of records and cells ({:.0f} bytes a tile)\n", largest.tiles.size(),
               largest.world.grid().cellCount(), largest.world.MemoryBytes() / 1048576.0,
               static_cast<double>(largest.world.MemoryBytes()) / static_cast<double>(largest.tiles.size()));
    benchmark::Shutdown();
    return 0;
}
