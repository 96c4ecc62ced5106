/*
 * Turns script text into a flat list of commands for a player to run in order. ParseScript splits
 * the text into lines and words, checks each command's arguments and stamps it with its line
 * number. LoadScript reads a file, parses it and puts the commands of played scripts in place of
 * each play command, recursively. The first problem throws ScriptError, so a caller gets either
 * the whole list or none of it.
 */
#include "app/Script.h"

#include "engine/core/Log.h"

#include <fmt/format.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace app {
namespace {

constexpr float kLongestWait = 86400.0f;

// The words are views into the line, so the text behind it must outlive them. Carriage returns
// count as white space, which lets files with Windows line ends parse the same.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        std::size_t start = i;
        while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        // Trailing white space leaves start equal to i, and no empty word is added.
        if (i > start) out.push_back(line.substr(start, i - start));
    }
    return out;
}

// The whole word as a float, read as std::from_chars reads it.
bool ReadFloat(std::string_view word, float& value) {
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 170000
    // This libc++ (the browser build's) has no floating-point from_chars: strtof reads the
    // same words once the forms only it takes (a plus sign, hexadecimal) are refused.
    if (word.empty() || word[0] == '+' || word.find_first_of("xX") != std::string_view::npos) return false;
    // strtof needs a terminated string, which a view into the middle of a line is not.
    const std::string text(word);
    char* stop = nullptr;
    errno = 0;
    value = std::strtof(text.c_str(), &stop);
    return stop == text.c_str() + text.size() && errno != ERANGE;
#else
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    // Success alone is not enough: for "12px" the parse succeeds but stops at the p, so the word
    // is refused.
    return ec == std::errc() && end == word.data() + word.size();
#endif
}

// The finite check is needed because "inf" and "nan" are read as valid floats, and a NaN would
// slip through the range checks on wait and settle.
float Number(std::string_view word, std::string_view file, int line) {
    float value = 0;
    if (!ReadFloat(word, value) || !std::isfinite(value))
        throw ScriptError(fmt::format("{}:{}: '{}' is not a number", file, line, engine::Printable(word)));
    return value;
}

}  // namespace

const char* ScriptCommandsHelp() {
    return "  swipe DX DY    a drag of that many pixels from the screen centre (+y is up the screen)\n"
           "  tap X Y        a tap at a screen position (pixels, origin bottom-left)\n"
           "  wait SECONDS   let real time pass\n"
           "  settle [MAX]   run until no turn, input ready, no scene change under way, or a won level's closing dialogue waits for taps (fails after MAX s, default 30)\n"
           "  press NAME     tap the middle of the named button, toggle or slider (fails if missing, hidden, locked or covered)\n"
           "  touch NAME     tap where the named scene object (a lever, an enemy, a sign) is drawn now (fails if none is shown)\n"
           "  undo           take back the last move (as the Undo button), and wait until it is\n"
           "  hint           ask for a hint (as the Hint button) and wait until it shows (10 s at most)\n"
           "  follow         play the move the hint shows (fails when none shows)\n"
           "  play FILE      play another script's commands here (FILE beside this script)\n"
           "  quit           stop here\n";
}

// Play commands stay in the result as they are; only LoadScriptAt replaces them, and ScriptPlayer
// fails on one that is left.
std::vector<Command> ParseScript(std::string_view text, std::string_view file) {
    std::vector<Command> commands;
    int lineNo = 0;
    std::size_t pos = 0;
    // The bound is inclusive so that the empty line after a final newline ends the loop. For
    // "quit\n" the first pass sets pos to 5, the size; the second finds a blank line, sets pos to
    // 6 and stops.
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        auto words = Words(line);
        if (words.empty() || words[0].front() == '#') continue;
        // The verb is not counted in args: "swipe 10 0" has three words and passes expect(2).
        auto expect = [&](std::size_t args, std::string_view usage) {
            if (words.size() != args + 1)
                throw ScriptError(fmt::format("{}:{}: expected '{}'", file, lineNo, usage));
        };
        Command c{CommandKind::Quit};
        c.line = lineNo;
        std::string_view verb = words[0];
        if (verb == "swipe") {
            expect(2, "swipe DX DY");
            c.kind = CommandKind::Swipe;
            c.x = Number(words[1], file, lineNo);
            c.y = Number(words[2], file, lineNo);
        } else if (verb == "tap") {
            expect(2, "tap X Y");
            c.kind = CommandKind::Tap;
            c.x = Number(words[1], file, lineNo);
            c.y = Number(words[2], file, lineNo);
        } else if (verb == "wait") {
            expect(1, "wait SECONDS");
            c.kind = CommandKind::Wait;
            c.x = Number(words[1], file, lineNo);
            // Beyond a day a headless run would only seem to hang.
            if (c.x < 0 || c.x > kLongestWait)
                throw ScriptError(fmt::format("{}:{}: wait needs a time from 0 to {} s (a day)", file, lineNo, kLongestWait));
        } else if (verb == "settle") {
            if (words.size() > 2) throw ScriptError(fmt::format("{}:{}: expected 'settle [MAX]'", file, lineNo));
            c.kind = CommandKind::Settle;
            // Zero is refused below, though wait accepts it: the player tests the deadline before
            // it asks whether the game is settled, so a limit of 0 would fail at once.
            c.x = words.size() == 2 ? Number(words[1], file, lineNo) : 30.0f;
            if (c.x <= 0 || c.x > kLongestWait)
                throw ScriptError(fmt::format("{}:{}: settle needs a time-out above 0 and up to {} s (a day)", file, lineNo, kLongestWait));
        } else if (verb == "press" || verb == "touch" || verb == "play") {
            if (words.size() < 2)
                throw ScriptError(fmt::format("{}:{}: expected '{} {}'", file, lineNo, verb, verb == "play" ? "FILE" : "NAME"));
            c.kind = verb == "press" ? CommandKind::Press : verb == "touch" ? CommandKind::Touch : CommandKind::Play;
            // Names may hold spaces ("Back to main menu"): the rest of the line, spaces collapsed.
            for (std::size_t k = 1; k < words.size(); ++k) {
                // "press Back   to main menu" gives the name "Back to main menu", so a name with
                // double spaces in it cannot be matched.
                if (k > 1) c.name += ' ';
                c.name += words[k];
            }
        } else if (verb == "undo" || verb == "hint" || verb == "follow") {
            expect(0, verb);
            c.kind = verb == "undo" ? CommandKind::Undo : verb == "hint" ? CommandKind::Hint : CommandKind::Follow;
        } else if (verb == "quit") {
            expect(0, "quit");
            c.kind = CommandKind::Quit;
        } else {
            throw ScriptError(fmt::format("{}:{}: unknown command '{}'", file, lineNo, engine::Printable(verb)));
        }
        commands.push_back(c);
        if (end == text.size()) break;
    }
    return commands;
}

namespace {

// Scripts that play one another deeper than this are taken for a loop.
constexpr int kDeepestPlay = 8;

// Loads one script and, through recursion, those it plays. The depth is 0 for the script the
// caller named and grows by one for each play. Since the lists are joined into one, a quit inside
// a played script ends the whole run, not just that script.
std::vector<Command> LoadScriptAt(const std::filesystem::path& path, const std::string& name, int depth) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ScriptError(fmt::format("{}: cannot open input script", name));
    std::stringstream buffer;
    buffer << in.rdbuf();
    std::vector<Command> commands;
    // Commands own their strings, so the temporary text may go as soon as parsing is done.
    for (Command& c : ParseScript(buffer.str(), name)) {
        // Each level marks only its own commands; those spliced in from deeper scripts already
        // carry their file name.
        if (depth > 0) c.file = name;
        if (c.kind != CommandKind::Play) {
            commands.push_back(std::move(c));
            continue;
        }
        // Depths 0 to 7 may hold scripts, eight in all. A script that plays itself is stopped at
        // depth 7, before a ninth load.
        if (depth + 1 >= kDeepestPlay)
            throw ScriptError(fmt::format("{}:{}: play: scripts play one another more than {} deep (a loop?)", name,
                                          c.line, kDeepestPlay));
        // Two paths are kept: the real one opens the file, the other follows the name the user
        // gave and goes into messages. If "runs/all.txt" plays "one.txt", errors speak of
        // "runs/one.txt".
        const std::filesystem::path played = path.parent_path() / c.name;
        const std::filesystem::path shown = std::filesystem::path(name).parent_path() / c.name;
        // With the error code a failed lookup does not throw; it counts as no script, as a
        // directory does.
        if (std::error_code ec; !std::filesystem::is_regular_file(played, ec))
            throw ScriptError(fmt::format("{}:{}: play: no script at '{}'", name, c.line, engine::Printable(shown.string())));
        for (Command& inner : LoadScriptAt(played, shown.string(), depth + 1)) commands.push_back(std::move(inner));
    }
    return commands;
}

}  // namespace

std::vector<Command> LoadScript(const std::filesystem::path& path, std::string_view fileName) {
    return LoadScriptAt(path, fileName.empty() ? path.string() : std::string(fileName), 0);
}

}  // namespace app
