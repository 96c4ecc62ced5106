#pragma once
// Whole turns played as the input scripts play them: a swipe East, then West the next time,
// each followed by a settle (no turn open, input ready), one turn an iteration.
#include "app/GameSession.h"
#include "app/ScriptPlayer.h"
#include "engine/render/Screen.h"
#include "game/grid/LevelSource.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <string>

// A level source built into the session at the headless screen size, then a second of frames
// to settle; false (and the benchmark skipped) when it does not load.
inline bool LoadBenchLevel(benchmark::State& state, app::GameSession& game, const engine::Json& level,
                           const std::string& name) {
    engine::Engine& engine = game.engine();
    engine.GetService<engine::Screen>().SetSize(1280, 720);
    const engine::SceneEntry entry{name, "bench/" + name + ".json",
                                   [&](engine::Scene& scene) { BuildLevel(scene, ReadLevelSource(level, name), name); }};
    if (!engine.LoadScene(entry)) {
        state.SkipWithError("the level failed to load");
        return false;
    }
    engine.StepFrames(60);
    return true;
}

// atSwipe, when given, runs once a turn, after the frame in which the swipe was acted on.
inline void PlayTurns(benchmark::State& state, app::GameSession& game, const std::function<void()>& atSwipe = {}) {
    bool east = true;
    long frames = 0;
    for (auto _ : state) {
        const float dx = east ? 60.0f : -60.0f;
        east = !east;
        app::ScriptPlayer player({{app::CommandKind::Swipe, dx, -dx, 1}, {app::CommandKind::Settle, 10.0f, 0.0f, 2}},
                                 "turn");
        app::ScriptPlayer::State result;
        bool swiped = false;
        while ((result = player.Frame(game)) == app::ScriptPlayer::State::Running) {
            game.engine().Step();
            ++frames;
            if (!swiped && atSwipe) atSwipe();
            swiped = true;
        }
        if (result == app::ScriptPlayer::State::Failed) {
            state.SkipWithError(player.Error().c_str());
            return;
        }
    }
    state.counters["frames/turn"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
}
