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

TEST(ScriptTest, PressAndTouchTakeTheRestOfTheLineAsTheName) {
    auto cmds = app::ParseScript("press   Back to  main menu\npress Menu\ntouch  Gate   Lever", "s.txt");
    ASSERT_EQ(cmds.size(), 3u);
    EXPECT_EQ(cmds[0].kind, CommandKind::Press);
    EXPECT_EQ(cmds[0].name, "Back to main menu");
    EXPECT_EQ(cmds[1].name, "Menu");
    EXPECT_EQ(cmds[2].kind, CommandKind::Touch);
    EXPECT_EQ(cmds[2].name, "Gate Lever");
}

TEST(ScriptTest, BadLinesNameFileAndLine) {
    struct Case { const char* text; const char* message; };
    for (auto c : {Case{"swipe 1", "s.txt:1: expected 'swipe DX DY'"},
                   Case{"wait\n", "s.txt:1: expected 'wait SECONDS'"},
                   Case{"\njump 1 2", "s.txt:2: unknown command 'jump'"},
                   Case{"tap 1 x", "s.txt:1: 'x' is not a number"},
                   Case{"wait -1", "s.txt:1: wait needs a time of 0 or more"},
                   Case{"settle 0", "s.txt:1: settle needs a positive time-out"},
                   Case{"swipe nan 1", "s.txt:1: 'nan' is not a number"},
                   Case{"press", "s.txt:1: expected 'press NAME'"},
                   Case{"touch", "s.txt:1: expected 'touch NAME'"}}) {
        try {
            app::ParseScript(c.text, "s.txt");
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const app::ScriptError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

TEST(ScriptTest, MissingFileIsAnError) {
    EXPECT_THROW(app::LoadScript("/nonexistent/script.txt"), app::ScriptError);
}
