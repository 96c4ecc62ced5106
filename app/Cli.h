#pragma once
// Command line of the quenvale executable.
//   quenvale                                   the game in a window (a headless demo without a display)
//   quenvale [--scene FILE] [--input SCRIPT] [--screenshot OUT.png] [--no-vsync] [--fullscreen] [--size WxH]
//   quenvale run --headless [--scene FILE] [--input SCRIPT] [--trace [--state-every-turn]]
//   quenvale export-sounds DIR
//   quenvale validate LEVEL
//   quenvale frame-check [LEVEL...]
//   quenvale progress
//   quenvale solve LEVEL [--max-positions N] [--forbid KIND]...
//   quenvale generate --seed N [--mechanics LIST] [--out FILE]
#include <glm/vec2.hpp>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace app {

enum class Mode { Window, Headless, ExportSounds, Validate, FrameCheck, Progress, Solve, Generate, Help };

struct Options {
    Mode mode = Mode::Window;
    std::string scene;        // scene file or level source, relative to content/ or a path
    std::string input;        // input script
    std::string screenshot;   // PNG to write after the script, then exit
    std::string target;       // export-sounds folder / validate level
    std::vector<std::string> levels;   // frame-check
    bool trace = false;
    bool stateEveryTurn = false;   // the trace gets a state line after each settled turn
    bool vsync = true;
    bool fullscreen = false;
    glm::ivec2 windowSize{1280, 720};   // --size
    bool verbose = false;     // the window's terminal shows the log's info lines too
    long long maxPositions = 2'000'000;   // solve: positions explored at most
    std::vector<std::string> forbid;      // solve: kinds of move left out
    int threads = 0;                      // solve: engines side by side (0: as many as suit the machine)
    unsigned seed = 0;                    // generate
    std::vector<std::string> mechanics{"cracked"};   // generate
    std::string out;                      // generate: the level file
};

class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

Options ParseCommandLine(const std::vector<std::string>& args);   // args without argv[0]
// "shot.png", "SHOT.PNG": screenshots are written as PNG and named so.
bool IsPngPath(const std::string& path);
// The ways to call the game, a line each.
const char* UsageText();
// UsageText, then the options, the path rule, the controls, the script commands and the
// environment variables.
const std::string& HelpText();

}  // namespace app
