#include "app/Cli.h"

#include "app/Script.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>

namespace app {

namespace {
// "720x1280": both sides at least 160 points, so the menus fit.
glm::ivec2 ParseSize(const std::string& text) {
    int w = 0, h = 0;
    char x = 0, rest = 0;
    if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 || (x != 'x' && x != 'X') || w < 160 || h < 160 ||
        w > 16384 || h > 16384)
        throw UsageError("--size takes WIDTHxHEIGHT, each from 160 to 16384: '" + engine::Printable(text) + "'");
    return {w, h};
}
}  // namespace

const char* UsageText() {
    return "usage:\n"
           "  quenvale [--scene FILE] [--input SCRIPT] [--screenshot OUT.png] [--no-vsync] [--fullscreen] [--size WxH] [--verbose]\n"
           "  quenvale run --headless [--scene FILE] [--input SCRIPT] [--trace [--state-every-turn]]\n"
           "  quenvale export-sounds DIR\n"
           "  quenvale validate LEVEL\n"
           "  quenvale frame-check [LEVEL...]\n"
           "  quenvale --help\n";
}

const std::string& HelpText() {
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
        "FILE, SCRIPT and LEVEL name a file from the current folder, or else one inside the content\n"
        "folder (assets/levels/sandbox.json, scripts/sandbox_walk.txt); scenes must lie inside it.\n"
        "\n"
        "controls:\n"
        "  swipe or drag     diagonally to step: up-right North, down-right East, down-left South,\n"
        "                    up-left West; on a wall up and down climb, sideways moves along it\n"
        "  tap or click      use a lever, a target or a pickup\n"
        "  arrows or WASD    step up, right, down or left as seen on screen; hold to keep walking\n"
        "  Tab, arrows       move through a menu; Enter or Space presses what is chosen\n"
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
    std::string extension = std::filesystem::path(path).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) { return std::tolower(c); });
    return extension == ".png";
}

Options ParseCommandLine(const std::vector<std::string>& args) {
    Options o;
    std::size_t i = 0;
    auto value = [&](const std::string& flag) -> std::string {
        if (i + 1 >= args.size()) throw UsageError(flag + " needs a value");
        return args[++i];
    };
    if (!args.empty()) {
        const std::string& verb = args[0];
        if (verb == "run") {
            o.mode = Mode::Headless;
            i = 1;
        } else if (verb == "export-sounds" || verb == "validate") {
            if (args.size() != 2) throw UsageError(verb + " needs exactly one argument");
            o.mode = verb == "validate" ? Mode::Validate : Mode::ExportSounds;
            o.target = args[1];
            return o;
        } else if (verb == "frame-check") {
            // Each level's winning script, every settled position, every screen shape.
            o.mode = Mode::FrameCheck;
            o.levels.assign(args.begin() + 1, args.end());
            return o;
        }
    }
    bool headlessFlag = false;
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
    if (!o.screenshot.empty() && !IsPngPath(o.screenshot))
        throw UsageError("--screenshot writes PNG images, so its file must end in .png: '" + engine::Printable(o.screenshot) + "'");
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
