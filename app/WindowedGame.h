#pragma once
// The game in a window: the engine on the real clock, the window's input through the touch
// screen, the scene drawn every frame with a small overlay, sound through OpenAL (or the
// null device, said in one warning line). With an input script the script plays first; with a
// screenshot path the frame after the script is saved and the game ends.
#include "app/Cli.h"
#include "app/GameSession.h"

#include <memory>
#include <string>

namespace platform {
class Window;
}

namespace app {

class WindowedGame {
public:
    enum class FrameResult { Running, Finished, Failed };

    // Reads the script, loads options.scene (empty: the first level of the build list) and
    // opens the window. nullptr with a one-line reason when the script, the scene or the font
    // fails; throws platform::NoDisplayError when this machine cannot open a window at all.
    static std::unique_ptr<WindowedGame> Open(const Options& options, std::string& error);
    ~WindowedGame();
    WindowedGame(const WindowedGame&) = delete;
    WindowedGame& operator=(const WindowedGame&) = delete;

    // One frame: events, the script, the engine, the picture. Finished once the player quits,
    // the script quits or the screenshot is saved; Failed (see Error()) when the script fails,
    // the screenshot cannot be saved, or the window closes before it was taken.
    FrameResult Frame();
    const std::string& Error() const;

    GameSession& Session();
    platform::Window& Window();

private:
    struct Impl;
    explicit WindowedGame(std::unique_ptr<Impl> impl);

    std::unique_ptr<Impl> m_impl;
};

// The whole run: 0 when it ends normally, otherwise 1 after printing one line naming what
// failed. Throws platform::NoDisplayError as Open does, so main can fall back or say so.
int RunWindowed(const Options& options);

}  // namespace app
