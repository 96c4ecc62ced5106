#pragma once
// Whole turns played as the input scripts play them: a swipe East, then West the next time,
// each followed by a settle (no turn open, input ready), one turn an iteration.
#include "app/GameSession.h"
#include "app/ScriptPlayer.h"

#include <benchmark/benchmark.h>

inline void PlayTurns(benchmark::State& state, app::GameSession& game) {
    bool east = true;
    long frames = 0;
    for (auto _ : state) {
        const float dx = east ? 60.0f : -60.0f;
        east = !east;
        app::ScriptPlayer player({{app::CommandKind::Swipe, dx, -dx, 1}, {app::CommandKind::Settle, 10.0f, 0.0f, 2}},
                                 "turn");
        app::ScriptPlayer::State result;
        while ((result = player.Frame(game)) == app::ScriptPlayer::State::Running) {
            game.engine().Step();
            ++frames;
        }
        if (result == app::ScriptPlayer::State::Failed) {
            state.SkipWithError(player.Error().c_str());
            return;
        }
    }
    state.counters["frames/turn"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
}
