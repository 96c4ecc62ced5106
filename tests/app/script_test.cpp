#include "app/Script.h"

#include <gtest/gtest.h>

using app::CommandKind;

TEST(ScriptTest, ParsesEveryCommandAndSkipsCommentsAndBlanks) {
    auto cmds = app::ParseScript("# walk\nswipe 60 -60\n\n  tap 10 20.5\nwait 0.5\nsettle\nsettle 5\nquit", "s.txt");
    ASSERT_EQ(cmds.size(), 6u);
    EXPECT_EQ(cmds[0].kind, CommandKind::Swipe);
    EXPECT_FLOAT_EQ(cmds[0].y, -60);
    EXPECT_EQ(cmds[0].line, 2);
    EXPECT_EQ(cmds[1].kind, CommandKind::Tap);
    EXPECT_FLOAT_EQ(cmds[1].y, 20.5f);
    EXPECT_FLOAT_EQ(cmds[3].x, 30.0f);   // default settle time-out
    EXPECT_FLOAT_EQ(cmds[4].x, 5.0f);
    EXPECT_EQ(cmds[5].kind, CommandKind::Quit);
}

TEST(ScriptTest, PressTakesTheRestOfTheLineAsTheWidgetsName) {
    auto cmds = app::ParseScript("press   Back to  main menu\npress Menu", "s.txt");
    ASSERT_EQ(cmds.size(), 2u);
    EXPECT_EQ(cmds[0].kind, CommandKind::Press);
    EXPECT_EQ(cmds[0].name, "Back to main menu");
    EXPECT_EQ(cmds[1].name, "Menu");
}

TEST(ScriptTest, BadLinesNameFileAndLine) {
    using namespace std::string_literals;
    struct Case { std::string text; std::string message; };
    const std::string longWord(5'000'000, 'w');
    for (const Case& c : {Case{"swipe 1", "s.txt:1: expected 'swipe DX DY'"},
                          Case{"wait\n", "s.txt:1: expected 'wait SECONDS'"},
                          Case{"\njump 1 2", "s.txt:2: unknown command 'jump'"},
                          Case{"tap 1 x", "s.txt:1: 'x' is not a number"},
                          Case{"wait -1", "s.txt:1: wait needs a time from 0 to 86400 s (a day)"},
                          Case{"wait 86401", "s.txt:1: wait needs a time from 0 to 86400 s (a day)"},
                          Case{"settle 0", "s.txt:1: settle needs a time-out above 0 and up to 86400 s (a day)"},
                          Case{"settle 1e9", "s.txt:1: settle needs a time-out above 0 and up to 86400 s (a day)"},
                          Case{"swipe nan 1", "s.txt:1: 'nan' is not a number"},
                          Case{"press", "s.txt:1: expected 'press NAME'"},
                          // What the file holds never reaches the terminal raw, nor cuts the line.
                          Case{"ju\0mp 1"s, "s.txt:1: unknown command 'ju\\u0000mp'"},
                          Case{"\x1b[2Jclear", "s.txt:1: unknown command '\\u001b[2Jclear'"},
                          Case{"tap 1 \xff\xfe", "s.txt:1: '\xef\xbf\xbd\xef\xbf\xbd' is not a number"},
                          Case{longWord, "s.txt:1: unknown command '" + std::string(80, 'w') + "...'"}}) {
        try {
            app::ParseScript(c.text, "s.txt");
            ADD_FAILURE() << "accepted: " << c.text.substr(0, 40);
        } catch (const app::ScriptError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

TEST(ScriptTest, MissingFileIsAnError) {
    EXPECT_THROW(app::LoadScript("/nonexistent/script.txt"), app::ScriptError);
}
