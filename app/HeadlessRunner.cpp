#include "app/HeadlessRunner.h"

#include "app/GameSession.h"
#include "app/Script.h"
#include "app/ScriptPlayer.h"
#include "app/Trace.h"
#include "engine/core/Application.h"
#include "engine/render/Screen.h"

#include <optional>

namespace app {
namespace {
// The state line is the trace's last: what the teardown does (every demon's disabling ends
// a turn) is not part of the run.
void FinishTrace(std::optional<Trace>& trace, engine::Engine& engine) {
    if (!trace) return;
    trace->WriteState(engine);
    trace.reset();
}
}  // namespace

int RunHeadless(const Options& options, std::ostream& out, std::ostream& err) {
    if (options.trace) engine::Log::SetConsoleEnabled(false);
    std::vector<Command> script;
    if (!options.input.empty()) {
        auto file = ResolveCommandLinePath(options.input);
        if (!file) {
            err << "quenvale: " << file.error().Message() << '\n';
            return 1;
        }
        try {
            script = LoadScript(*file, options.input);
        } catch (const ScriptError& e) {
            err << "quenvale: " << e.what() << '\n';
            return 1;
        }
    }

    GameSession session(engine::EngineConfig{kHeadlessFrameLength, false});
    std::optional<Trace> trace;
    if (options.trace) trace.emplace(out, session.engine());   // the engine's log and bus
    engine::Status loaded = options.scene.empty() ? session.LoadFirstScene() : session.LoadScene(options.scene);
    if (!loaded) {
        err << "quenvale: " << loaded.error().Message() << '\n';
        return 1;
    }
    engine::Engine& engine = session.engine();
    engine.GetService<engine::Screen>().SetSize(kHeadlessScreenWidth, kHeadlessScreenHeight);
    engine.Step();   // Start runs before the first command
    if (trace) trace->NoteScene(engine);
    ScriptPlayer player(std::move(script), options.input);
    bool settled = session.IsSettled();
    for (;;) {
        ScriptPlayer::State state = player.Frame(session);
        if (state == ScriptPlayer::State::Failed) {
            FinishTrace(trace, engine);
            err << "quenvale: " << player.Error() << '\n';
            return 1;
        }
        if (state != ScriptPlayer::State::Running) break;
        // The scene about to be replaced, as it was left (a level's end, a death).
        if (trace && options.stateEveryTurn && engine.HasPendingSceneLoad()) trace->WriteState(engine);
        engine.Step();
        if (trace) trace->NoteScene(engine);
        if (trace && options.stateEveryTurn) {
            // A turn is over once the game is settled again: a move with what answered it, a
            // scene change with its fades.
            const bool now = session.IsSettled();
            if (now && !settled) trace->WriteState(engine);
            settled = now;
        }
        if (engine.GetService<engine::Application>().quitRequested()) break;   // the Quit button
    }
    FinishTrace(trace, engine);
    return 0;
}

}  // namespace app
