// The quenvale executable: the game in a window, the headless runner and the tools.
#include "app/Cli.h"
#include "app/HeadlessRunner.h"
#include "app/Tools.h"
#include "app/WindowedGame.h"

#include <iostream>
#include <string>
#include <vector>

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
            std::cout << app::UsageText();
            return 0;
        case app::Mode::Headless:
            return app::RunHeadless(options, std::cout, std::cerr);
        case app::Mode::ExportSounds:
            return app::ExportSounds(options.target, std::cout, std::cerr);
        case app::Mode::Validate:
            return app::ValidateLevel(options.target, std::cout, std::cerr);
        case app::Mode::Window:
            return app::RunWindowed(options);
    }
    return 0;
}
