// The quenvale executable: the headless runner and the tools, and the game in a window (built
// a second time as quenvale-window, the program that opens it).
#include "app/Cli.h"
#include "app/FrameCheck.h"
#include "app/Generator.h"
#include "app/HeadlessRunner.h"
#include "app/Solver.h"
#include "app/Tools.h"
#ifdef QUENVALE_WINDOW_PROGRAM
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#else
#include "app/WindowedGame.h"
#include "platform/sdl/Window.h"
#endif

#include <iostream>
#include <string>
#include <vector>

namespace {

#ifdef QUENVALE_WINDOW_PROGRAM
// This program never opens a window: the window is a program of its own beside it, started in
// its place with the same arguments. So a headless run or a tool does not load the display, GL
// and sound libraries, which were most of what starting one cost. Returns only on failure.
int RunWindowProgram(char** argv) {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    const std::filesystem::path window = (ec ? std::filesystem::path(argv[0]).parent_path() : self.parent_path()) / QUENVALE_WINDOW_PROGRAM;
    execv(window.c_str(), argv);
    std::cerr << "quenvale: cannot start the window (" << window.string() << "): " << std::strerror(errno) << '\n';
    return 1;
}

#else
// A machine without a display (a server, CI) still shows the game working: the hero walks
// the sandbox level headless while the log tells his turns.
int RunHeadlessDemo(const std::string& reason) {
    std::cerr << "quenvale: " << reason << "\n"
              << "quenvale: running a headless demo instead: the hero walks up the sandbox wall and back\n";
    app::Options demo;
    demo.mode = app::Mode::Headless;
    demo.scene = "assets/levels/sandbox.json";
    demo.input = "scripts/sandbox_walk.txt";
    int status = app::RunHeadless(demo, std::cout, std::cerr);
    if (status == 0) std::cout << "quenvale: demo finished; run it on a machine with a display to play\n";
    return status;
}
#endif

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    app::Options options;
    try {
        options = app::ParseCommandLine(args);
    } catch (const app::UsageError& e) {
        std::cerr << "quenvale: " << e.what() << "\n" << app::UsageText();
        return 2;
    }
    switch (options.mode) {
        case app::Mode::Help:
            std::cout << app::HelpText();
            return 0;
        case app::Mode::Headless:
            return app::RunHeadless(options, std::cout, std::cerr);
        case app::Mode::ExportSounds:
            return app::ExportSounds(options.target, std::cout, std::cerr);
        case app::Mode::Solve: {
            app::SolveOptions solve{.level = options.target, .maxPositions = options.maxPositions};
            solve.threads = options.threads > 0 ? options.threads : app::DefaultThreads();
            for (const std::string& kind : options.forbid)
                if (auto f = app::ParseForbid(kind)) solve.forbidden |= static_cast<std::uint32_t>(*f);
            return app::RunSolve(solve, std::cout, std::cerr);
        }
        case app::Mode::Generate:
            return app::RunGenerate(app::GenerateOptions{.seed = options.seed, .mechanics = options.mechanics, .out = options.out},
                                    std::cout, std::cerr);
        case app::Mode::Validate:
            return app::ValidateLevel(options.target, std::cout, std::cerr);
        case app::Mode::FrameCheck:
            return app::FrameCheck(options.levels, std::cout, std::cerr);
        case app::Mode::Progress:
            return app::ShowProgress(std::cout, std::cerr);
        case app::Mode::Window:
#ifdef QUENVALE_WINDOW_PROGRAM
            return RunWindowProgram(argv);
#else
            try {
                return app::RunWindowed(options);
            } catch (const platform::NoDisplayError& e) {
                if (!options.screenshot.empty() || !options.input.empty()) {
                    std::cerr << "quenvale: " << e.what() << '\n';
                    return 1;
                }
                return RunHeadlessDemo(e.what());
            }
#endif
    }
    return 0;
}
