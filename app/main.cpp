// The quenvale executable: the game in a window, the headless runner and the tools.
#include "app/Cli.h"
#include "app/FrameCheck.h"
#include "app/Generator.h"
#include "app/HeadlessRunner.h"
#include "app/Solver.h"
#include "app/Tools.h"
#include "app/WindowedGame.h"
#include "platform/sdl/Window.h"

#include <iostream>
#include <string>
#include <vector>

namespace {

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
            try {
                return app::RunWindowed(options);
            } catch (const platform::NoDisplayError& e) {
                if (!options.screenshot.empty() || !options.input.empty()) {
                    std::cerr << "quenvale: " << e.what() << '\n';
                    return 1;
                }
                return RunHeadlessDemo(e.what());
            }
    }
    return 0;
}
