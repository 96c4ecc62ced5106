/*
 * Turns the argument list into one Options value and holds the texts that explain the command
 * line. ParseCommandLine branches on the first argument: most verbs read their own arguments and
 * return at once, while run and a call without a verb go on to a shared loop over the flags and
 * then to checks on which flags go together. Refused input leaves as a UsageError, so a caller
 * gets either a finished Options or an exception. HelpText builds on UsageText, so a change to the
 * usage lines shows in both.
 */
#include "app/Cli.h"

#include "app/Generator.h"
#include "app/Script.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace app {

namespace {
// "720x1280": both sides at least 160 points, so the menus fit.
glm::ivec2 ParseSize(const std::string& text) {
    int w = 0, h = 0;
    char x = 0, rest = 0;
    // The count must be exactly 3: "720x" converts two fields, and "720x1280p" fills rest as a
    // fourth, so both are refused. The separator is read as a character and tested afterwards,
    // which lets "720X1280" through and stops "720-1280".
    if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 || (x != 'x' && x != 'X') || w < 160 || h < 160 ||
        w > 16384 || h > 16384)
        throw UsageError("--size takes WIDTHxHEIGHT, each from 160 to 16384: '" + engine::Printable(text) + "'");
    return {w, h};
}

std::string MechanicNames() {
    std::string names;
    // The separator goes before every name but the first, so the list has no trailing comma. Built
    // from GeneratorMechanics(), which also decides what --mechanics accepts, so the error text
    // and the check agree.
    for (const std::string& m : GeneratorMechanics()) names += (names.empty() ? "" : ", ") + m;
    return names;
}
}  // namespace

const char* UsageText() {
    return "usage:\n"
           "  quenvale [--scene FILE] [--input SCRIPT] [--screenshot OUT.png] [--no-vsync] [--fullscreen] [--size WxH] [--verbose]\n"
           "  quenvale run --headless [--scene FILE] [--input SCRIPT] [--trace [--state-every-turn]]\n"
           "  quenvale export-sounds DIR\n"
           "  quenvale validate LEVEL\n"
           "  quenvale frame-check [LEVEL...]\n"
           "  quenvale progress\n"
           "  quenvale solve LEVEL [--max-positions N] [--forbid KIND]... [--threads N]\n"
           "  quenvale generate --seed N [--mechanics LIST] [--out FILE]\n"
           "  quenvale --help\n";
}

const std::string& HelpText() {
    // Put together on the first call and kept for the life of the program, so the returned
    // reference stays valid. The leading std::string makes each + a string concatenation; two bare
    // char pointers could not be added.
    static const std::string text = std::string(UsageText()) +
        "\n"
        "options:\n"
        "  --scene FILE          start this scene file or level source (default: the main menu)\n"
        "  --input SCRIPT        play this input script first, then hand over to the player\n"
        "  --screenshot OUT.png  after the script (or the first frame), save the picture and exit\n"
        "  --no-vsync            draw as fast as the machine can and show the frame time\n"
        "  --fullscreen          start in fullscreen\n"
        "  --size WxH            the window's size (default 1280x720; 720x1280 shows a phone held upright)\n"
        "  --verbose             the terminal shows every log line, not only warnings and errors\n"
        "  --trace               headless: print each log line, each event, each sound and the end state as JSON\n"
        "  --state-every-turn    with --trace: a state line after every settled turn too\n"
        "  --max-positions N     solve: explore at most N positions (default 2000000)\n"
        "  --forbid KIND         solve: leave out a kind of move: tap-lever, tap-target, tap-sign,\n"
        "                        climb, fiend (a lever out of reach of the hand), shoot\n"
        "  --threads N           solve: engines searching side by side (default: the machine's cores, at most 8)\n"
        "  --seed N              generate: the level drawn from N (0 to 4294967295), the same everywhere\n"
        "  --mechanics LIST      generate: what it must need, comma-separated (default cracked):\n"
        "                        cracked, climbing, demon, soul (and the bow), lever, fiend\n"
        "  --out FILE            generate: where the level goes (default generated/seed-N.json in\n"
        "                        the content folder, where the game can open it)\n"
        "FILE, SCRIPT and LEVEL name a file from the current folder, or else one inside the content\n"
        "folder (assets/levels/sandbox.json, scripts/sandbox_walk.txt); scenes must lie inside it.\n"
        "\n"
        "controls:\n"
        "  swipe or drag     diagonally to step: up-right North, down-right East, down-left South,\n"
        "                    up-left West; on a wall up and down climb, sideways moves along it\n"
        "  tap or click      use a lever, a target or a pickup\n"
        "  arrows or WASD    step up, right, down or left as seen on screen; hold to keep walking\n"
        "  Tab, arrows       move through a menu; Enter or Space presses what is chosen\n"
        "  Z, Backspace      take back the last move (as the Undo button or a two-finger tap)\n"
        "  H                 a hint: the next move of a shortest solution (as the Hint button)\n"
        "  Escape            back, or the in-level menu; twice quickly quits\n"
        "  F11, Alt+Enter    fullscreen on or off\n"
        "\n"
        "script commands (one a line; blank lines and lines starting with # are skipped):\n" +
        ScriptCommandsHelp() +
        "\n"
        "environment:\n"
        "  QUENVALE_CONTENT_DIR       the content folder (default: the one the game was built with)\n"
        "  XDG_CONFIG_HOME            settings go to $XDG_CONFIG_HOME/quenvale/preferences.json\n"
        "                             (default ~/.config/quenvale/preferences.json)\n"
        "  SDL_VIDEODRIVER=offscreen  draw without a display (screenshots on a server)\n"
        "  ALSOFT_DRIVERS=null        play without a sound device\n";
    return text;
}

bool IsPngPath(const std::string& path) {
    // extension() gives the last dot and what follows: "a.b.png" yields ".png". A file named just
    // ".png" counts as a name without an extension and is refused.
    std::string extension = std::filesystem::path(path).extension().string();
    // The parameter is unsigned char because tolower is undefined for negative values, which a
    // plain char can hold for bytes outside ASCII.
    std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) { return std::tolower(c); });
    return extension == ".png";
}

// One index, i, runs through whichever branch is taken. A flag given twice keeps its last value,
// except --forbid, which adds to its list.
Options ParseCommandLine(const std::vector<std::string>& args) {
    Options o;
    std::size_t i = 0;
    // Moves i onto the value it returns, so the calling loop's own ++i then lands on the next
    // flag. The next argument is taken whatever it looks like. With none left it throws before i
    // moves.
    auto value = [&](const std::string& flag) -> std::string {
        if (i + 1 >= args.size()) throw UsageError(flag + " needs a value");
        return args[++i];
    };
    if (!args.empty()) {
        const std::string& verb = args[0];
        if (verb == "run") {
            o.mode = Mode::Headless;
            // Only steps past the verb: run shares the flag loop below with the window mode, and
            // the checks after that loop tell the two apart.
            i = 1;
        } else if (verb == "solve") {
            // rfind with position 0 matches only at the start, so this asks whether the argument
            // begins with "--". Without it, "solve --threads 4" would take "--threads" for the
            // level.
            if (args.size() < 2 || args[1].rfind("--", 0) == 0) throw UsageError("solve needs a level");
            o.mode = Mode::Solve;
            o.target = args[1];
            for (i = 2; i < args.size(); ++i) {
                const std::string& a = args[i];
                if (a == "--max-positions") {
                    const std::string n = value(a);
                    char* end = nullptr;
                    const long long count = std::strtoll(n.c_str(), &end, 10);
                    // strtoll stops at the first character it cannot use, so end must sit on the
                    // terminator: "10k" would otherwise pass as 10.
                    if (n.empty() || *end != '\0' || count < 1) throw UsageError("--max-positions takes a positive number: '" + n + "'");
                    o.maxPositions = count;
                } else if (a == "--forbid") {
                    static const char* kinds[] = {"tap-lever", "tap-target", "tap-sign", "climb", "fiend", "shoot"};
                    const std::string kind = value(a);
                    // kind is a std::string, so == compares the text and not the pointers.
                    if (std::none_of(std::begin(kinds), std::end(kinds), [&](const char* k) { return kind == k; }))
                        throw UsageError("--forbid takes tap-lever, tap-target, tap-sign, climb, fiend or shoot: '" + kind + "'");
                    o.forbid.push_back(kind);
                } else if (a == "--threads") {
                    const std::string n = value(a);
                    char* end = nullptr;
                    const long count = std::strtol(n.c_str(), &end, 10);
                    // A number too large for long comes back as LONG_MAX and fails the upper
                    // bound. An explicit 0 is refused too: in Options it means that no count was
                    // given.
                    if (n.empty() || *end != '\0' || count < 1 || count > 256)
                        throw UsageError("--threads takes a number from 1 to 256: '" + n + "'");
                    o.threads = static_cast<int>(count);
                } else {
                    throw UsageError("unknown argument to solve '" + a + "'");
                }
            }
            return o;
        } else if (verb == "generate") {
            o.mode = Mode::Generate;
            // Needed because 0 is both the default in Options and a valid seed, so o.seed alone
            // cannot tell whether --seed was given.
            bool seeded = false;
            for (i = 1; i < args.size(); ++i) {
                const std::string& a = args[i];
                if (a == "--seed") {
                    const std::string n = value(a);
                    char* end = nullptr;
                    const unsigned long long seed = std::strtoull(n.c_str(), &end, 10);
                    // The empty test counts here, since strtoull reads "" as 0, a valid seed. The
                    // sign test does too: strtoull accepts a minus and wraps, so
                    // "-18446744073709551615" would arrive as 1. The upper bound keeps the cast
                    // below from losing bits.
                    if (n.empty() || n[0] == '-' || *end != '\0' || seed > 0xffffffffull)
                        throw UsageError("--seed takes a number from 0 to 4294967295: '" + engine::Printable(n) + "'");
                    o.seed = static_cast<unsigned>(seed);
                    seeded = true;
                } else if (a == "--mechanics") {
                    const std::string list = value(a);
                    // Drops the default "cracked", so the list replaces it instead of adding to
                    // it; a second --mechanics likewise replaces the first.
                    o.mechanics.clear();
                    std::stringstream words(list);
                    for (std::string word; std::getline(words, word, ',');) {
                        if (const auto& known = GeneratorMechanics(); std::find(known.begin(), known.end(), word) == known.end())
                            throw UsageError("--mechanics takes a comma-separated list of " + MechanicNames() + ": '" + engine::Printable(list) + "'");
                        // Repeats are dropped and the order of first mention stays:
                        // "lever,soul,lever" gives lever, soul.
                        if (std::find(o.mechanics.begin(), o.mechanics.end(), word) == o.mechanics.end()) o.mechanics.push_back(word);
                    }
                    // Reached with an empty list, where getline yields no word and the loop never
                    // runs.
                    if (o.mechanics.empty()) throw UsageError("--mechanics needs at least one mechanic: " + MechanicNames());
                } else if (a == "--out") {
                    o.out = value(a);
                    if (o.out.empty()) throw UsageError("--out needs a file, not an empty name");
                } else {
                    throw UsageError("unknown argument to generate '" + engine::Printable(a) + "'");
                }
            }
            if (!seeded) throw UsageError("generate needs --seed N");
            return o;
        } else if (verb == "export-sounds" || verb == "validate") {
            if (args.size() != 2) throw UsageError(verb + " needs exactly one argument");
            o.mode = verb == "validate" ? Mode::Validate : Mode::ExportSounds;
            o.target = args[1];
            return o;
        } else if (verb == "progress") {
            // What the main menu shows: each level finished or not, best and par.
            if (args.size() != 1) throw UsageError("progress takes no arguments");
            o.mode = Mode::Progress;
            return o;
        } else if (verb == "frame-check") {
            // Each level's winning script, every settled position, every screen shape.
            o.mode = Mode::FrameCheck;
            // With no level named this leaves the list empty, which FrameCheck takes as every
            // entry of the build list after the first.
            o.levels.assign(args.begin() + 1, args.end());
            return o;
        }
    }
    // Kept apart from o.mode, which the verb alone sets, so that run without --headless and
    // --headless without run can each be refused below.
    bool headlessFlag = false;
    // Starts at 1 after run and at 0 otherwise. A first word that is no known verb therefore ends
    // up here and is reported as an unknown argument.
    for (; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--scene") {
            o.scene = value(a);
            // Not the main menu by accident: a scene named by nothing is a mistake.
            if (o.scene.empty()) throw UsageError("--scene needs a file, not an empty name");
        }
        else if (a == "--input") o.input = value(a);
        else if (a == "--screenshot") o.screenshot = value(a);
        else if (a == "--trace") o.trace = true;
        else if (a == "--state-every-turn") o.stateEveryTurn = true;
        else if (a == "--headless") headlessFlag = true;
        else if (a == "--no-vsync") o.vsync = false;
        else if (a == "--fullscreen") o.fullscreen = true;
        else if (a == "--size") o.windowSize = ParseSize(value(a));
        else if (a == "--verbose") o.verbose = true;
        else if (a == "--help" || a == "-h") { o.mode = Mode::Help; return o; }
        else throw UsageError("unknown argument '" + engine::Printable(a) + "'");
    }
    // The checks on combinations wait until every flag is read, so order does not matter: "run
    // --state-every-turn --trace --headless" passes. --help has already returned by then and skips
    // them.
    if (!o.screenshot.empty() && !IsPngPath(o.screenshot))
        throw UsageError("--screenshot writes PNG images, so its file must end in .png: '" + engine::Printable(o.screenshot) + "'");
    // Only Headless and Window can get this far, as every other mode returned above; the branches
    // after this one therefore deal with the window.
    if (o.mode == Mode::Headless) {
        if (!headlessFlag) throw UsageError("run needs --headless");
        if (!o.screenshot.empty()) throw UsageError("--screenshot needs the window, not run --headless");
        if (o.stateEveryTurn && !o.trace) throw UsageError("--state-every-turn goes with --trace");
    } else if (headlessFlag) {
        throw UsageError("--headless goes with the run command");
    } else if (o.trace || o.stateEveryTurn) {
        throw UsageError("--trace and --state-every-turn go with run --headless");
    }
    return o;
}

}  // namespace app
