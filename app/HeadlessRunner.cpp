#include "app/HeadlessRunner.h"

#include "app/GameSession.h"
#include "app/Script.h"
#include "app/Trace.h"
#include "engine/input/Touchscreen.h"
#include "engine/render/Screen.h"

#include <cmath>
#include <optional>

namespace app {
namespace {

// Feeds one command to the engine; returns a reason when the run must stop with a failure.
class ScriptPlayer {
public:
    ScriptPlayer(GameSession& session) : m_session(session), m_engine(session.engine()) {
        m_engine.GetService<engine::Screen>().SetSize(kHeadlessScreenWidth, kHeadlessScreenHeight);
        m_touch = &m_engine.GetService<engine::Touchscreen>();
        m_touch->SetScreenSize({kHeadlessScreenWidth, kHeadlessScreenHeight});
    }

    std::optional<std::string> Run(const Command& c) {
        const glm::vec2 centre(kHeadlessScreenWidth / 2.0f, kHeadlessScreenHeight / 2.0f);
        switch (c.kind) {
            case CommandKind::Swipe: {
                // A drag over a few frames, as a finger makes it.
                glm::vec2 delta(c.x, c.y);
                m_touch->FingerDown(0, centre);
                m_engine.Step();
                m_touch->FingerMove(0, centre + delta * 0.5f);
                m_engine.Step();
                m_touch->FingerUp(0, centre + delta);
                m_engine.Step();
                return std::nullopt;
            }
            case CommandKind::Tap:
                m_touch->FingerDown(0, {c.x, c.y});
                m_engine.Step();
                m_touch->FingerUp(0, {c.x, c.y});
                m_engine.Step();
                return std::nullopt;
            case CommandKind::Wait:
                m_engine.StepSeconds(c.x);
                return std::nullopt;
            case CommandKind::Settle: {
                int frames = static_cast<int>(std::ceil(c.x / kHeadlessFrameLength));
                // At least one frame, so a swipe just fed has been taken before settling.
                m_engine.Step();
                if (!m_engine.RunUntil([&] { return m_session.IsSettled(); }, frames))
                    return fmt::format("line {}: settle timed out after {} s with a turn still open", c.line, c.x);
                return std::nullopt;
            }
            case CommandKind::Quit:
                return std::nullopt;
        }
        return std::nullopt;
    }

private:
    GameSession& m_session;
    engine::Engine& m_engine;
    engine::Touchscreen* m_touch;
};

}  // namespace

int RunHeadless(const Options& options, std::ostream& out, std::ostream& err) {
    std::optional<Trace> trace;
    if (options.trace) {
        engine::Log::SetConsoleEnabled(false);
        trace.emplace(out);
    }
    std::vector<Command> script;
    try {
        if (!options.input.empty()) script = LoadScript(options.input);
    } catch (const ScriptError& e) {
        err << "quenvale: " << e.what() << '\n';
        return 1;
    }

    GameSession session(engine::EngineConfig{kHeadlessFrameLength, false});
    std::string error;
    if (!session.LoadScene(options.scene, error)) {
        err << "quenvale: " << error << '\n';
        return 1;
    }
    ScriptPlayer player(session);
    session.engine().Step();   // Start runs before the first command
    for (const Command& c : script) {
        if (c.kind == CommandKind::Quit) break;
        if (auto failure = player.Run(c)) {
            if (trace) trace->WriteState(session.engine());
            err << "quenvale: " << options.input << ":" << *failure << '\n';
            return 1;
        }
    }
    if (trace) trace->WriteState(session.engine());
    return 0;
}

}  // namespace app
