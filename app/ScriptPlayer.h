#pragma once
// Plays an input script in a running game, one frame at a time: swipes and taps as touches
// through the touch screen, waits in real seconds, settles until the game is ready for the
// next swipe.
#include "app/GameSession.h"
#include "app/Script.h"
#include "app/TouchGesture.h"

#include <optional>
#include <string>
#include <vector>

namespace app {

// Where a tap presses the named widget (its centre, in screen pixels, origin bottom-left), or
// nullopt with why it cannot be pressed: none of that name, hidden, not interactable, covered.
std::optional<glm::vec2> PressPoint(engine::Engine& engine, const std::string& name, std::string& why);

class ScriptPlayer {
public:
    enum class State { Running, Finished, Quit, Failed };

    ScriptPlayer(std::vector<Command> commands, std::string fileName);

    // Once a frame, before the engine steps. Finished: every command has run; Quit: the script
    // said so; Failed: see Error().
    State Frame(GameSession& session);
    // "FILE:LINE: reason".
    const std::string& Error() const { return m_error; }

private:
    // The file a command's line is in: a script it played, or this one.
    const std::string& Where(const Command& c) const { return c.file.empty() ? m_fileName : c.file; }

    std::vector<Command> m_commands;
    std::string m_fileName;
    std::size_t m_next = 0;
    bool m_started = false;     // the current command's start time is taken
    bool m_asked = false;       // undo or hint: asked for, waiting for it
    double m_startedAt = 0.0;   // real seconds
    std::optional<TouchGesture> m_gesture;
    std::string m_error;
};

}  // namespace app
