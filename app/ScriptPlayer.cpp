#include "app/ScriptPlayer.h"

#include "engine/core/Engine.h"
#include "engine/core/Find.h"
#include "engine/input/Touchscreen.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UISystem.h"
#include "game/board/Board.h"
#include "game/board/HintBoard.h"
#include "game/board/InputGate.h"
#include "game/board/UndoHistory.h"
#include "game/narrative/DialogueTrigger.h"

#include <fmt/format.h>

namespace app {

std::optional<glm::vec2> PressPoint(engine::Engine& engine, const std::string& name, std::string& why) {
    engine::Selectable* hidden = nullptr;
    engine::Selectable* widget = nullptr;
    for (engine::GameObject* object : engine.AllObjects()) {
        if (object->name() != name || object->IsBeingDestroyed()) continue;
        auto* selectable = object->GetComponent<engine::Selectable>();
        if (!selectable) continue;
        if (!selectable->isActiveAndEnabled()) {
            hidden = hidden ? hidden : selectable;
            continue;
        }
        widget = selectable;
        break;
    }
    if (!widget) {
        why = hidden ? "the widget is hidden" : "there is no widget of that name";
        return std::nullopt;
    }
    if (!widget->interactable()) {
        why = "the widget is not interactable";
        return std::nullopt;
    }
    engine::UISystem& ui = engine.GetService<engine::UISystem>();
    std::optional<glm::vec2> centre = ui.CentreOf(*widget);
    if (!centre) {
        why = "the widget is not on a canvas";
        return std::nullopt;
    }
    if (engine::Selectable* under = ui.SelectableAt(*centre); under != widget) {
        engine::GameObject* top = ui.Raycast(*centre);
        why = fmt::format("the widget is covered by '{}'", top ? top->name() : std::string("nothing"));
        return std::nullopt;
    }
    return centre;
}

// Where the named scene object is drawn: the middle of its collider (what a tap's ray hits),
// else its origin. A script names levers and enemies this way, so it holds whatever the camera does.
static std::optional<glm::vec2> TouchPoint(engine::Engine& engine, const std::string& name, std::string& why) {
    for (engine::GameObject* object : engine.AllObjects())
        if (object->name() == name && !object->IsBeingDestroyed() && object->activeInHierarchy()) {
            auto at = TapPointOn(*object);
            if (!at) why = "the object is not in front of the main camera";
            return at;
        }
    why = "there is no shown object of that name";
    return std::nullopt;
}

// A dialogue that waits for a tap has blocked the input of the hero who walked into it; with no
// hero in sight any dialogue may be the one.
static bool DialogueMayWait() {
    engine::GameObject* hero = engine::FindWithTag("Player");
    if (!hero) return true;
    return Board::Current().Gate().IsHeld(InputHold::Dialogue);
}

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
                    m_error = fmt::format("{}:{}: the game did not settle within {} s", Where(c), c.line, c.x);
                    return State::Failed;
                }
                if (!session.IsSettled()) {
                    // Waiting would only run out the clock: the dialogue needs the script's tap.
                    // Such a dialogue holds the hero's input, so while his input is free no
                    // scene-wide search runs on each frame of a turn.
                    if (!DialogueMayWait()) return State::Running;
                    bool closing = false;
                    for (const DialogueTrigger* dialogue : engine::FindObjectsOfType<DialogueTrigger>())
                        if (dialogue->WaitsForTap()) {
                            // A won level's closing words: the play is over, and all that is left
                            // waits for the player's taps, so this is as settled as it gets.
                            if (dialogue->HoldsLevelEnd()) {
                                closing = true;
                                break;
                            }
                            m_error = fmt::format("{}:{}: settle: the dialogue '{}' is open and waits for a tap "
                                                  "(a 'tap X Y' reads it on)",
                                                  Where(c), c.line, engine::Printable(dialogue->name()));
                            return State::Failed;
                        }
                    if (!closing) return State::Running;
                }
                break;
            case CommandKind::Press:
            case CommandKind::Touch: {
                // A widget by name, or a scene object where it is drawn.
                const bool press = c.kind == CommandKind::Press;
                std::string why;
                auto at = press ? PressPoint(engine, c.name, why) : TouchPoint(engine, c.name, why);
                if (!at) {
                    m_error = fmt::format("{}:{}: {} {}: {}", Where(c), c.line, press ? "press" : "touch", engine::Printable(c.name),
                                          engine::Printable(why));
                    return State::Failed;
                }
                m_gesture = TouchGesture::Tap(kGestureFinger, *at);
                continue;
            }
            case CommandKind::Undo:
                if (!m_asked) {
                    m_asked = true;
                    UndoHistory::Of(engine).RequestUndo();
                }
                if (UndoHistory::Of(engine).undoPending()) return State::Running;
                m_asked = false;
                break;
            case CommandKind::Hint: {
                HintBoard& hints = HintBoard::Of(engine);
                if (!m_asked) {
                    // A hint is for a position at rest: whatever is under way ends first.
                    if (!UnsettledReason(engine).empty() && now - m_startedAt < 10.0) return State::Running;
                    m_asked = true;
                    hints.RequestHint();
                    // The answer reaches the game at the next frame's main-thread drain.
                    if (hints.pending() && hints.WaitForAnswer(10.0)) return State::Running;
                }
                m_asked = false;
                if (!hints.Shown()) {
                    m_error = fmt::format("{}:{}: hint: no hint came", Where(c), c.line);
                    return State::Failed;
                }
                break;
            }
            case CommandKind::Follow: {
                const HintMove* hint = HintBoard::Of(engine).Shown();
                std::optional<glm::vec2> tapAt;
                std::string why;
                if (hint && hint->kind == HintMove::Kind::Tap) tapAt = TouchPoint(engine, hint->target, why);
                if (hint && hint->kind == HintMove::Kind::Swipe) {
                    m_gesture = TouchGesture::Drag(kGestureFinger, ScreenCentre(touches), hint->swipe);
                } else if (tapAt) {
                    m_gesture = TouchGesture::Tap(kGestureFinger, *tapAt);
                } else {
                    m_error = fmt::format("{}:{}: follow: no move is hinted", Where(c), c.line);
                    return State::Failed;
                }
                continue;
            }
            case CommandKind::Play:
                // Only a script read from a file can play another one beside it.
                m_error = fmt::format("{}:{}: play: no script file to play it from", Where(c), c.line);
                return State::Failed;
            case CommandKind::Quit:
                m_next = m_commands.size();
                return State::Quit;
        }
        ++m_next;
        m_started = false;
    }
}

}  // namespace app
