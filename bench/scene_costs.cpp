// What a level costs as it grows, headless, all in one run: a settled frame on the sandbox and
// on flat floors of 1,024 and 10^4 tiles (the sandbox's own objects, the hero on the corner
// tile); loading a floor of 10^3 and of 10^4 tiles to its first frame and tearing it down
// again; a whole turn on the sandbox (a swipe, played as the input scripts play it, until
// the game has settled after "All Turns Ended"), and the same turn on floors of 10^3 and 10^4
// tiles, and a floor of 10^5 tiles loaded to its first frame with the heap it takes. Every heap allocation is counted through a
// replaced operator new, so a frame's allocations are reported beside its time. Afterwards
// the ratios the engine is held to are printed: a frame at 10^4 tiles against the sandbox's,
// a load and teardown at 10^4 tiles against one at 10^3, and a turn at 10^4 tiles against one
// at 10^3.
#include "app/GameSession.h"
#include "bench/RatioReporter.h"
#include "bench/TurnLoop.h"
#include "engine/content/ContentPath.h"
#include "engine/core/Log.h"
#include "engine/render/Screen.h"
#include "game/grid/LevelSource.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

namespace {
std::atomic<long> g_allocations{0};
std::atomic<long> g_liveBytes{0};   // heap bytes in use, as the allocator hands them out
std::atomic<long> g_peakBytes{0};   // the most in use since the last ResetPeak
void ResetPeak() { g_peakBytes.store(g_liveBytes.load()); }
}

// The replacements pair malloc with free; the compiler cannot see that they belong together.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) {
        const long live = g_liveBytes.fetch_add(static_cast<long>(malloc_usable_size(p)), std::memory_order_relaxed) +
                          static_cast<long>(malloc_usable_size(p));
        long peak = g_peakBytes.load(std::memory_order_relaxed);
        while (live > peak && !g_peakBytes.compare_exchange_weak(peak, live, std::memory_order_relaxed)) {
        }
        return p;
    }
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    if (p) g_liveBytes.fetch_sub(static_cast<long>(malloc_usable_size(p)), std::memory_order_relaxed);
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }

namespace {

constexpr const char* kSandbox = "assets/levels/sandbox.json";
constexpr int kSettleFrames = 240;

// The sandbox with its layers replaced by one flat layer of width x depth tiles.
engine::Json FlatFloor(int width, int depth) {
    engine::Json level = engine::ReadContentJson(kSandbox);
    engine::Json rows = engine::Json::array();
    for (int z = 0; z < depth; ++z) {
        std::string row(static_cast<std::size_t>(width), '#');
        if (z == depth - 1) row[0] = 'S';   // the last row is z = 0
        rows.push_back(row);
    }
    level["layers"] = engine::Json::array({rows});
    return level;
}

engine::SceneEntry FloorEntry(const engine::Json& level, std::string name) {
    return engine::SceneEntry{name, "bench/" + name + ".json", [&level, name](engine::Scene& scene) {
                                  BuildLevel(scene, ReadLevelSource(level, name), name);
                              }};
}

struct Session {
    app::GameSession game{engine::EngineConfig{1.0f / 60.0f, false}};
    engine::Engine& engine() { return game.engine(); }
    Session() { engine().GetService<engine::Screen>().SetSize(1280, 720); }
};

bool LoadSandbox(Session& s, benchmark::State& state) {
    engine::Status loaded = s.game.LoadScene(kSandbox);
    if (loaded) return true;
    state.SkipWithError(loaded.error().Message().c_str());
    return false;
}

// Steps settled frames, reporting allocations per frame beside the time.
void MeasureFrames(benchmark::State& state, Session& s) {
    s.engine().StepFrames(kSettleFrames);
    const long before = g_allocations.load();
    for (auto _ : state) s.engine().Step();
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(g_allocations.load() - before), benchmark::Counter::kAvgIterations);
}

void FrameSandbox(benchmark::State& state) {
    Session s;
    if (LoadSandbox(s, state)) MeasureFrames(state, s);
}

void FrameFloor(benchmark::State& state, int side) {
    const engine::Json level = FlatFloor(side, side);
    Session s;
    if (!s.engine().LoadScene(FloorEntry(level, fmt::format("floor{}", side)))) {
        state.SkipWithError("the floor failed to load");
        return;
    }
    MeasureFrames(state, s);
}

// Load to the first frame, then tear down by loading an empty scene.
void LoadTeardown(benchmark::State& state, int width, int depth) {
    const engine::Json level = FlatFloor(width, depth);
    const engine::SceneEntry floor = FloorEntry(level, fmt::format("floor{}x{}", width, depth));
    const engine::SceneEntry empty{"empty", "bench/empty.json", {}};
    Session s;
    for (auto _ : state) {
        if (!s.engine().LoadScene(floor)) {
            state.SkipWithError("the floor failed to load");
            return;
        }
        s.engine().Step();
        if (!s.engine().LoadScene(empty)) {
            state.SkipWithError("the empty scene failed to load");
            return;
        }
    }
    state.counters["tiles"] = width * depth;
}

// A large floor loaded to its first frame, once an iteration (the teardown not timed), with
// the heap it takes at its peak and what it keeps, per tile.
void LoadLarge(benchmark::State& state, int width, int depth) {
    const engine::Json level = FlatFloor(width, depth);
    const engine::SceneEntry floor = FloorEntry(level, fmt::format("floor{}x{}", width, depth));
    const engine::SceneEntry empty{"empty", "bench/empty.json", {}};
    Session s;
    const double tiles = static_cast<double>(width) * depth;
    double peak = 0, kept = 0;
    for (auto _ : state) {
        const long before = g_liveBytes.load();
        ResetPeak();
        if (!s.engine().LoadScene(floor)) {
            state.SkipWithError("the floor failed to load");
            return;
        }
        s.engine().Step();
        peak = static_cast<double>(g_peakBytes.load() - before) / tiles;
        kept = static_cast<double>(g_liveBytes.load() - before) / tiles;
        state.PauseTiming();
        if (!s.engine().LoadScene(empty)) state.SkipWithError("the empty scene failed to load");
        state.ResumeTiming();
    }
    state.counters["tiles"] = tiles;
    state.counters["peak B/tile"] = peak;
    state.counters["kept B/tile"] = kept;
}

// One turn a iteration: a swipe East, then West the next time, until the game has settled.
void HeadlessTurn(benchmark::State& state) {
    Session s;
    if (!LoadSandbox(s, state)) return;
    s.engine().StepFrames(kSettleFrames);
    PlayTurns(state, s.game);
}

// The same turn on a flat floor: nothing more moves as the floor grows.
void FloorTurn(benchmark::State& state, int width, int depth) {
    const engine::Json level = FlatFloor(width, depth);
    Session s;
    if (!s.engine().LoadScene(FloorEntry(level, fmt::format("floor{}x{}", width, depth)))) {
        state.SkipWithError("the floor failed to load");
        return;
    }
    s.engine().StepFrames(kSettleFrames);
    PlayTurns(state, s.game);
    state.counters["tiles"] = width * depth;
}

}  // namespace

int main(int argc, char** argv) {
    engine::Log::SetConsoleMinimum(engine::LogType::Warning);   // not a line per turn
    benchmark::RegisterBenchmark("Frame/sandbox", FrameSandbox);
    benchmark::RegisterBenchmark("Frame/tiles:1024", FrameFloor, 32);
    benchmark::RegisterBenchmark("Frame/tiles:10000", FrameFloor, 100);
    benchmark::RegisterBenchmark("LoadTeardown/tiles:1000", LoadTeardown, 40, 25)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("LoadTeardown/tiles:10000", LoadTeardown, 100, 100)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Load/tiles:100000", LoadLarge, 400, 250)->Unit(benchmark::kMillisecond)->Iterations(2);
    benchmark::RegisterBenchmark("Turn/sandbox", HeadlessTurn)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Turn/tiles:1000", FloorTurn, 40, 25)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Turn/tiles:10000", FloorTurn, 100, 100)->Unit(benchmark::kMillisecond);
    RatioReporter reporter;
    if (!RunBenchmarks(argc, argv, reporter)) return 1;

    fmt::print("\nframe at 1,024 tiles / sandbox frame:            {}\n", reporter.Ratio("Frame/tiles:1024", "Frame/sandbox"));
    fmt::print("frame at 10^4 tiles / sandbox frame:             {} (goal <= 2)\n",
               reporter.Ratio("Frame/tiles:10000", "Frame/sandbox"));
    fmt::print("load + teardown at 10^4 / at 10^3 tiles:         {} (goal <= 10)\n",
               reporter.Ratio("LoadTeardown/tiles:10000", "LoadTeardown/tiles:1000"));
    if (reporter.times.count("Load/tiles:100000/iterations:2"))
        fmt::print("a 10^5-tile floor loads in:                      {:.0f} ms (goal <= 1000), heap in the counters (goal <= 600 B a tile)\n",
                   reporter.times.at("Load/tiles:100000/iterations:2"));
    fmt::print("turn at 10^4 tiles / turn at 10^3 tiles:         {} (goal <= 1.2)\n",
               reporter.Ratio("Turn/tiles:10000", "Turn/tiles:1000"));
    return 0;
}
