// The solver, undo and the hint, headless, each timed from end to end:
//   Solve/<level>       a whole search of every shipped level (positions explored, positions a
//                       second and the solution's length as counters);
//   Solve8/<level>      the same search shared out over eight engines on threads, for the two
//                       levels of most positions (whose figures it keeps);
//   SolveThreads/<level> every shipped level as `quenvale solve` searches it, over the engines
//                       DefaultThreads() gives this machine (the same positions, counted alike);
//   Move/one_swipe      the baseline: one move played from a restored position, as the search
//                       plays each of its moves;
//   Undo/<level>        from the request to the frame with the position put back, after five
//                       moves, on demon_corridor and on the largest shipped level (sunken_crown);
//   Hint/<position>     the hint's search in an engine of its own from three positions of Fiend
//                       Bridge: its start, before the fiend is sent, and on the bridge; and from
//                       the Heart of the Forge's start, the dearest;
//   HintThreads/heart_of_forge_start the same shared out over DefaultThreads() engines (slower:
//                       the other engines' loads cost more than the few layers they share, so
//                       the native worker searches on one);
//   HintSliced/<position> the same in slices of the browser's few milliseconds, as the frame
//                       loop runs them (the slices as a counter: at 60 frames a second, the
//                       frames the hint takes to show).
// Printed afterwards as ratios against the baseline move.
#include "app/HintFinder.h"
#include "app/Solver.h"
#include "bench/RatioReporter.h"
#include "engine/content/ContentPath.h"
#include "engine/core/Log.h"
#include "engine/render/Screen.h"
#include "app/HeadlessRunner.h"
#include "app/ScriptPlayer.h"
#include "game/board/UndoHistory.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace {

std::string LevelPath(const std::string& level) { return "assets/levels/" + level + ".json"; }

// The shipped levels, by the names of their files, in the level assets' order.
std::vector<std::string> ShippedLevels() {
    std::vector<std::string> levels;
    for (const auto& entry : std::filesystem::directory_iterator(engine::ContentRoot() / "assets/LevelAssets")) {
        const nlohmann::json doc = nlohmann::json::parse(std::ifstream(entry.path()));
        if (doc.value("type", "") != "LevelAsset") continue;
        levels.push_back(std::filesystem::path(doc["fields"]["m_sceneReference"]["scenePath"].get<std::string>()).stem().string());
    }
    std::sort(levels.begin(), levels.end());
    return levels;
}

void SolveLevel(benchmark::State& state, std::string level, int threads) {
    app::SolveResult last;
    for (auto _ : state) {
        auto result = app::Solve({.level = LevelPath(level), .threads = threads});
        if (!result || !result->solved) {
            state.SkipWithError("not solved");
            return;
        }
        last = *result;
    }
    state.counters["positions"] = static_cast<double>(last.positions);
    state.counters["positions/s"] = static_cast<double>(last.positions) / last.seconds;
    state.counters["length"] = static_cast<double>(last.solution.size());
}

void OneMove(benchmark::State& state) {
    auto solved = app::Solve({.level = LevelPath("tower")});
    auto player = app::LevelPlayer::Load(LevelPath("tower"));
    if (!solved || !player) {
        state.SkipWithError("no level");
        return;
    }
    const app::Move first = solved->solution.front();   // a step the hero makes, not one refused
    for (auto _ : state) benchmark::DoNotOptimize((*player)->Play((*player)->start(), first));
}

// The first moves of the level's shortest solution, each as the script lines that play it.
std::vector<std::vector<app::Command>> FirstMoves(const std::string& level, std::size_t count) {
    auto solved = app::Solve({.level = LevelPath(level)});
    std::vector<std::vector<app::Command>> moves;
    for (std::size_t i = 0; solved && i < count && i < solved->solution.size(); ++i)
        moves.push_back(app::ParseScript(app::ScriptLines(solved->solution[i]), level));
    return moves;
}

void Undo(benchmark::State& state, std::string level) {
    app::GameSession game{engine::EngineConfig{app::kHeadlessFrameLength, false}};
    if (!game.LoadScene(LevelPath(level))) {
        state.SkipWithError("no level");
        return;
    }
    engine::Engine& engine = game.engine();
    engine.GetService<engine::Screen>().SetSize(app::kHeadlessScreenWidth, app::kHeadlessScreenHeight);
    engine.Step();
    const auto moves = FirstMoves(level, 5);
    auto play = [&](std::vector<app::Command> commands) {
        app::ScriptPlayer player(std::move(commands), level);
        while (player.Frame(game) == app::ScriptPlayer::State::Running) engine.Step();
        for (int i = 0; i < 3; ++i) engine.Step();   // the history records the settled position
    };
    for (const auto& move : moves) play(move);
    UndoHistory& history = UndoHistory::Of(engine);
    if (history.Moves() != moves.size()) {
        state.SkipWithError(fmt::format("{} moves made, {} counted", moves.size(), history.Moves()).c_str());
        return;
    }
    const std::vector<app::Command> last = moves.back();
    for (auto _ : state) {
        const auto began = std::chrono::steady_clock::now();
        history.RequestUndo();
        while (history.undoPending()) engine.Step();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count());
        play(last);   // the move again, for the next undo
    }
}

// The position after the first moves of the level's shortest solution.
std::optional<Position> PositionAlong(const std::string& level, int movesFirst) {
    auto solved = app::Solve({.level = LevelPath(level)});
    auto player = app::LevelPlayer::Load(LevelPath(level));
    if (!solved || !player) return std::nullopt;
    Position from = (*player)->start();
    for (int i = 0; i < movesFirst; ++i) from = (*player)->Play(from, solved->solution[static_cast<std::size_t>(i)]).position;
    return from;
}

void Hint(benchmark::State& state, std::string level, int movesFirst, int threads) {
    const auto from = PositionAlong(level, movesFirst);
    if (!from) {
        state.SkipWithError("no level");
        return;
    }
    for (auto _ : state) {
        // As the hint does: a fresh engine with the level, then the search.
        auto fresh = app::LevelPlayer::Load(LevelPath(level));
        benchmark::DoNotOptimize(app::ShortestFrom(**fresh, *from, 200'000, 0, nullptr, threads));
    }
}

// As the browser does it: the level loaded in one slice, then the search a slice a frame.
void HintSliced(benchmark::State& state, std::string level, int movesFirst) {
    const auto from = PositionAlong(level, movesFirst);
    if (!from) {
        state.SkipWithError("no level");
        return;
    }
    const auto slice = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(app::kHintSliceSeconds));
    int slices = 0;
    std::int64_t positions = 0;
    for (auto _ : state) {
        auto fresh = app::LevelPlayer::Load(LevelPath(level));
        app::ShortestSearch search(**fresh, *from, 200'000);
        slices = 1;
        while (!search.RunUntil(std::chrono::steady_clock::now() + slice)) ++slices;
        benchmark::DoNotOptimize(search.Way());
        positions = search.positions();
    }
    state.counters["slices"] = slices;
    state.counters["positions"] = static_cast<double>(positions);
}

}  // namespace

int main(int argc, char** argv) {
    engine::Log::SetConsoleEnabled(false);
    benchmark::RegisterBenchmark("Move/one_swipe", OneMove)->Unit(benchmark::kMillisecond);
    const std::vector<std::string> levels = ShippedLevels();
    for (const std::string& level : levels)
        benchmark::RegisterBenchmark(fmt::format("Solve/{}", level).c_str(), SolveLevel, level, 1)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    for (const std::string& level : levels)
        benchmark::RegisterBenchmark(fmt::format("SolveThreads/{}", level).c_str(), SolveLevel, level, app::DefaultThreads())
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    const char* const widest[] = {"demon_corridor", "forge_run"};
    for (const char* level : widest)
        benchmark::RegisterBenchmark(fmt::format("Solve8/{}", level).c_str(), SolveLevel, std::string(level), 8)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    for (const char* level : {"demon_corridor", "sunken_crown"})
        benchmark::RegisterBenchmark(fmt::format("Undo/{}", level).c_str(), Undo, std::string(level))
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(20);
    const std::pair<const char*, int> hints[] = {{"Hint/start", 0}, {"Hint/before_the_fiend", 2}, {"Hint/on_the_bridge", 4}};
    for (const auto& [name, moves] : hints)
        benchmark::RegisterBenchmark(name, Hint, std::string("fiend_bridge"), moves, 1)->Unit(benchmark::kMillisecond)->Iterations(3);
    // The dearest hint of a shipped level's start, in one engine and over the machine's cores.
    benchmark::RegisterBenchmark("Hint/heart_of_forge_start", Hint, std::string("heart_of_forge"), 0, 1)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    benchmark::RegisterBenchmark("HintThreads/heart_of_forge_start", Hint, std::string("heart_of_forge"), 0, app::DefaultThreads())
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    // Fiend Bridge's three positions, then the start of the levels with the most positions.
    const std::tuple<const char*, const char*, int> sliced[] = {
        {"HintSliced/start", "fiend_bridge", 0},           {"HintSliced/before_the_fiend", "fiend_bridge", 2},
        {"HintSliced/on_the_bridge", "fiend_bridge", 4},   {"HintSliced/demon_corridor_start", "demon_corridor", 0},
        {"HintSliced/forge_run_start", "forge_run", 0},    {"HintSliced/heart_of_forge_start", "heart_of_forge", 0}};
    for (const auto& [name, level, moves] : sliced)
        benchmark::RegisterBenchmark(name, HintSliced, std::string(level), moves)->Unit(benchmark::kMillisecond)->Iterations(3);
    RatioReporter reporter;
    if (!RunBenchmarks(argc, argv, reporter)) return 1;

    fmt::print("\n");
    for (const std::string& level : levels)
        fmt::print("Solve/{} / one move: {}\n", level,
                   reporter.Ratio(fmt::format("Solve/{}/iterations:1", level), "Move/one_swipe"));
    fmt::print("engines on threads: {}\n", app::DefaultThreads());
    for (const std::string& level : levels)
        fmt::print("SolveThreads/{} / Solve/{}: {}\n", level, level,
                   reporter.Ratio(fmt::format("SolveThreads/{}/iterations:1", level), fmt::format("Solve/{}/iterations:1", level)));
    for (const char* level : widest)
        fmt::print("Solve8/{} / Solve/{}: {}\n", level, level,
                   reporter.Ratio(fmt::format("Solve8/{}/iterations:1", level), fmt::format("Solve/{}/iterations:1", level)));
    for (const char* level : {"demon_corridor", "sunken_crown"})
        fmt::print("Undo/{} / one move: {}\n", level,
                   reporter.Ratio(fmt::format("Undo/{}/iterations:20/manual_time", level), "Move/one_swipe"));
    for (const auto& [name, moves] : hints)
        fmt::print("{} / one move: {}\n", name, reporter.Ratio(fmt::format("{}/iterations:3", name), "Move/one_swipe"));
    for (const auto& [name, level, moves] : sliced)
        fmt::print("{} / one move: {}\n", name, reporter.Ratio(fmt::format("{}/iterations:3", name), "Move/one_swipe"));
    fmt::print("HintThreads/heart_of_forge_start / Hint/heart_of_forge_start: {}\n",
               reporter.Ratio("HintThreads/heart_of_forge_start/iterations:3", "Hint/heart_of_forge_start/iterations:3"));
    return 0;
}
