// A whole turn against the number of demons answering it, headless, all in one run: the
// hero's swipe, his step, and every demon's turn (each looks for him after the next fixed
// step) until the game has settled after "All Turns Ended". The floor is 20 x 10 tiles, the
// hero walks east and west along its southern edge, and 1, 10 or 50 demons stand further
// north facing away, so none ever sees him and each turn costs the same. Afterwards each is
// printed as a ratio against the same turn with the hero alone. frames/turn shows how long
// the player waits: the event bus works off one queued operation a frame, and every demon
// queues a begin and an end. On a shared machine the hero's turn alone (a few hundredths of a
// millisecond) is easily slowed by others: every count is timed in several interleaved rounds
// and the ratio is between the fastest rounds.
#include "app/GameSession.h"
#include "bench/RatioReporter.h"
#include "bench/TurnLoop.h"
#include "engine/core/Log.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <algorithm>
#include <string>

namespace {

constexpr int kWidth = 20;
constexpr int kDepth = 10;

engine::Json Floor(int demons) {
    engine::Json rows = engine::Json::array();
    for (int z = kDepth - 1; z >= 0; --z) {
        std::string row(kWidth, '#');
        if (z == 0) row[0] = 'S';
        rows.push_back(row);
    }
    engine::Json enemies = engine::Json::array();
    for (int i = 0; i < demons; ++i)
        enemies.push_back({{"kind", "demon"}, {"on", {i % kWidth, 0, 4 + i / kWidth * 2}}, {"facing", "North"}});
    return {{"layers", engine::Json::array({rows})},
            {"objects", engine::Json::array({{{"id", "hero"}, {"template", "templates/hero.json"}, {"on", {0, 0, 0}}}})},
            {"enemies", enemies}};
}

void Turn(benchmark::State& state, int demons) {
    app::GameSession game{engine::EngineConfig{1.0f / 60.0f, false}};
    if (LoadBenchLevel(state, game, Floor(demons), fmt::format("demons{}", demons))) PlayTurns(state, game);
}

}  // namespace

int main(int argc, char** argv) {
    engine::Log::SetConsoleMinimum(engine::LogType::Warning);   // not a line per turn
    constexpr int kRounds = 5;
    const int counts[] = {0, 1, 10, 50};
    for (int round = 0; round < kRounds; ++round)
        for (int demons : counts)
            benchmark::RegisterBenchmark(fmt::format("Turn/demons:{}/round:{}", demons, round).c_str(), Turn, demons)
                ->Unit(benchmark::kMillisecond);
    RatioReporter reporter;
    if (!RunBenchmarks(argc, argv, reporter)) return 1;

    // The fastest round of each count, as a run of its own for the ratio.
    for (int demons : counts)
        for (int round = 0; round < kRounds; ++round) {
            const auto it = reporter.times.find(fmt::format("Turn/demons:{}/round:{}", demons, round));
            if (it == reporter.times.end()) continue;
            const auto [best, added] = reporter.times.emplace(fmt::format("Turn/demons:{}", demons), it->second);
            if (!added) best->second = std::min(best->second, it->second);
        }
    fmt::print("\n");
    for (int demons : {1, 10, 50})
        fmt::print("turn with {:>2} demons / hero alone: {} (fastest of {} rounds each)\n", demons,
                   reporter.Ratio(fmt::format("Turn/demons:{}", demons), "Turn/demons:0"), kRounds);
    return 0;
}
