#include "app/Cli.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace app {

const char* UsageText() {
    return "usage:\n"
           "  quenvale [--scene FILE] [--input SCRIPT] [--screenshot OUT.png] [--no-vsync] [--fullscreen]\n"
           "  quenvale run --headless --scene FILE [--input SCRIPT] [--trace]\n"
           "  quenvale export-sounds DIR\n"
           "  quenvale validate LEVEL\n";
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
        }
    }
    bool headlessFlag = false;
    for (; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--scene") o.scene = value(a);
        else if (a == "--input") o.input = value(a);
        else if (a == "--screenshot") o.screenshot = value(a);
        else if (a == "--trace") o.trace = true;
        else if (a == "--headless") headlessFlag = true;
        else if (a == "--no-vsync") o.vsync = false;
        else if (a == "--fullscreen") o.fullscreen = true;
        else if (a == "--verbose") o.verbose = true;
        else if (a == "--help" || a == "-h") { o.mode = Mode::Help; return o; }
        else throw UsageError("unknown argument '" + a + "'");
    }
    if (!o.screenshot.empty() && !IsPngPath(o.screenshot))
        throw UsageError("--screenshot writes PNG images, so its file must end in .png: '" + o.screenshot + "'");
    if (o.mode == Mode::Headless) {
        if (!headlessFlag) throw UsageError("run needs --headless");
        if (o.scene.empty()) throw UsageError("run --headless needs --scene FILE");
        if (!o.screenshot.empty()) throw UsageError("--screenshot needs the window, not run --headless");
    } else if (headlessFlag) {
        throw UsageError("--headless goes with the run command");
    } else if (o.trace) {
        throw UsageError("--trace goes with run --headless");
    }
    return o;
}

}  // namespace app
