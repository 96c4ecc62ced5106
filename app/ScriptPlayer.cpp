#include "app/ScriptPlayer.h"

#include "engine/input/Touchscreen.h"

#include <fmt/format.h>

namespace app {

ScriptPlayer::ScriptPlayer(std::vector<Command> commands, std::string fileName)
    : m_commands(std::move(commands)), m_fileName(std::move(fileName)) {}

ScriptPlayer::State ScriptPlayer::Frame(GameSession& session) {
    engine::Engine& engine = session.engine();
    auto& touches = engine.GetService<engine::Touchscreen>();
    const double now = engine.time().realtimeSinceStartup;
    for (;;) {
        if (m_gesture) {
            if (m_gesture->Advance(touches)) return State::Running;
            m_gesture.reset();   // lifted last frame: on to the next command
            ++m_next;
            m_started = false;
            continue;
        }
        if (m_next >= m_commands.size()) return State::Finished;
        const Command& c = m_commands[m_next];
        if (!m_started) {
            m_started = true;
            m_startedAt = now;
        }
        switch (c.kind) {
            case CommandKind::Swipe:
                m_gesture = TouchGesture::Drag(kGestureFinger, ScreenCentre(touches), {c.x, c.y});
                continue;
            case CommandKind::Tap:
                m_gesture = TouchGesture::Tap(kGestureFinger, {c.x, c.y});
                continue;
            case CommandKind::Wait:
                if (now - m_startedAt < c.x) return State::Running;
                break;
            case CommandKind::Settle:
                // The deadline is checked first: a slow frame that overran it does not count
                // as having settled in time.
                if (now - m_startedAt >= c.x) {
                    m_error = fmt::format("{}:{}: the game did not settle within {} s", m_fileName, c.line, c.x);
                    return State::Failed;
                }
                if (!session.IsSettled()) return State::Running;
                break;
            case CommandKind::Quit:
                m_next = m_commands.size();
                return State::Quit;
        }
        ++m_next;
        m_started = false;
    }
}

}  // namespace app
