#include "app/Cli.h"
#include "app/Script.h"

#include <cctype>
#include <sstream>

#include <gtest/gtest.h>

using app::Mode;

TEST(CliTest, ParsesTheModes) {
    auto h = app::ParseCommandLine({"run", "--headless", "--scene", "s.json", "--input", "in.txt", "--trace"});
    EXPECT_EQ(h.mode, Mode::Headless);
    EXPECT_EQ(h.scene, "s.json");
    EXPECT_EQ(h.input, "in.txt");
    EXPECT_TRUE(h.trace);
    auto w = app::ParseCommandLine({"--scene", "s.json", "--input", "in.txt", "--screenshot", "o.png", "--no-vsync"});
    EXPECT_EQ(w.mode, Mode::Window);
    EXPECT_EQ(w.screenshot, "o.png");
    EXPECT_EQ(app::ParseCommandLine({"--screenshot", "shots/O.PNG"}).screenshot, "shots/O.PNG");
    EXPECT_TRUE(app::ParseCommandLine({"--verbose"}).verbose);
    EXPECT_FALSE(w.vsync);
    EXPECT_EQ(app::ParseCommandLine({"--size", "720x1280"}).windowSize, glm::ivec2(720, 1280));
    EXPECT_EQ(app::ParseCommandLine({}).mode, Mode::Window);
    EXPECT_EQ(app::ParseCommandLine({"export-sounds", "out"}).target, "out");
    EXPECT_EQ(app::ParseCommandLine({"validate", "l.json"}).mode, Mode::Validate);
    EXPECT_EQ(app::ParseCommandLine({"solve", "l.json"}).threads, 0);   // the machine's own number
    EXPECT_EQ(app::ParseCommandLine({"solve", "l.json", "--threads", "3"}).threads, 3);
}

TEST(CliTest, RefusesWhatDoesNotFit) {
    for (auto args : std::vector<std::vector<std::string>>{
             {"run", "--scene", "s"},            // no --headless
             {"--headless", "--scene", "s"},     // headless without run
             {"--trace"},
             {"--scene"},
             {"--scene", ""},                    // not the main menu by accident
             {"--state-every-turn"},             // a trace's, headless
             {"run", "--headless", "--state-every-turn"},
             {"--bogus"},
             {"export-sounds"},
             {"run", "--headless", "--scene", "s", "--screenshot", "o.png"},
             {"--screenshot", "o.jpg"},          // written as PNG, so named so
             {"--screenshot", "o"},
             {"--screenshot", ".png"},
             {"--size", "100x100"},              // too small for the menus
             {"--size", "wide"},
             {"solve", "l.json", "--threads", "0"},
             {"solve", "l.json", "--threads", "many"}}) {
        EXPECT_THROW(app::ParseCommandLine(args), app::UsageError) << args.size();
    }
}

// --help names every script command the parser takes, as it takes it, and what a new player
// needs to find: the controls and the environment variables.
TEST(CliTest, HelpListsTheControlsEveryScriptCommandAndTheEnvironment) {
    const std::string help = app::HelpText();
    for (const char* text : {"arrows or WASD", "swipe or drag", "Escape", "F11", "--verbose", "--screenshot OUT.png",
                             "QUENVALE_CONTENT_DIR", "XDG_CONFIG_HOME", "SDL_VIDEODRIVER", "ALSOFT_DRIVERS"})
        EXPECT_NE(help.find(text), std::string::npos) << text;

    // Each listed command, its upper-case arguments given as 1 and its optional ones left out,
    // is a line the parser accepts.
    std::istringstream lines(app::ScriptCommandsHelp());
    int commands = 0;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string verb, word, example;
        words >> verb;
        example = verb;
        while (words >> word && !word.empty() && std::isupper(static_cast<unsigned char>(word[0]))) example += " 1";
        auto parsed = app::ParseScript(example, "help");
        ASSERT_EQ(parsed.size(), 1u) << example;
        EXPECT_NE(help.find(line), std::string::npos);
        ++commands;
    }
    EXPECT_GT(commands, 0);
}
