#pragma once
// Input scripts for headless runs and screenshots: one command a line (swipe DX DY, tap X Y,
// wait SECONDS, settle [MAX], press NAME, touch NAME, undo, hint, follow, play FILE, quit; ScriptCommandsHelp says what each does, and --help prints
// it). Blank lines and lines starting with '#' are ignored.
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace app {

enum class CommandKind { Swipe, Tap, Wait, Settle, Press, Touch, Undo, Hint, Follow, Play, Quit };

struct Command {
    CommandKind kind;
    float x = 0;    // swipe dx / tap x / wait or settle seconds
    float y = 0;    // swipe dy / tap y
    int line = 0;
    std::string name;   // press: the widget's object name; touch: a scene object's; play: the file (the rest of the line)
    std::string file;   // the script the line is in, when another one played it; empty for the script itself
};

class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Every command with its arguments and what it does, a line each.
const char* ScriptCommandsHelp();

// Throws ScriptError "FILE:LINE: reason" for the first bad line.
std::vector<Command> ParseScript(std::string_view text, std::string_view fileName);
// Reads the file at path; errors name it as fileName (the path as the user gave it), or as
// path when fileName is empty. Each `play FILE` is replaced by that script's commands (FILE
// beside the script that plays it), so a long run is written as the scripts it strings together.
std::vector<Command> LoadScript(const std::filesystem::path& path, std::string_view fileName = {});

}  // namespace app
