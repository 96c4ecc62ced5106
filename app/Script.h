#pragma once
// Input scripts for headless runs and screenshots: one command a line.
//   swipe DX DY    a drag of that many pixels from the screen centre (+y is up the screen)
//   tap X Y        a tap at a screen position (pixels, origin bottom-left)
//   wait SECONDS   let real time pass
//   settle [MAX]   run until no turn is open and input is ready (fails after MAX s, default 30)
//   quit           stop here
// Blank lines and lines starting with '#' are ignored.
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace app {

enum class CommandKind { Swipe, Tap, Wait, Settle, Quit };

struct Command {
    CommandKind kind;
    float x = 0;    // swipe dx / tap x / wait or settle seconds
    float y = 0;    // swipe dy / tap y
    int line = 0;
};

class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws ScriptError "FILE:LINE: reason" for the first bad line.
std::vector<Command> ParseScript(std::string_view text, std::string_view fileName);
// Reads the file at path; errors name it as fileName (the path as the user gave it), or as
// path when fileName is empty.
std::vector<Command> LoadScript(const std::filesystem::path& path, std::string_view fileName = {});

}  // namespace app
