/*
 * Pins down how input scripts turn into commands, both from a string through ParseScript and from
 * disk through LoadScript. The string tests check command kinds, arguments and line numbers, then
 * the exact error text for bad lines. The disk test builds a small tree of scripts that play one
 * another and rewrites parts of it between loads, so its steps depend on their order. Failures are
 * expected as app::ScriptError, whose message starts with the file and line at fault when a line
 * is to blame.
 */
#include "app/Script.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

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

// Runs of spaces inside a name shrink to one, so "Back to  main menu" matches a name written with
// single spaces.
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
    using namespace std::string_literals;
    // The text is a std::string so that a case can hold a zero byte; the s suffix on that literal
    // keeps what follows the zero, which a plain literal would lose.
    struct Case { std::string text; std::string message; };
    // An oversized word must come back as its first 80 characters and "...", not as five million.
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
                          Case{"touch", "s.txt:1: expected 'touch NAME'"},
                          Case{"play", "s.txt:1: expected 'play FILE'"},
                          // What the file holds never reaches the terminal raw, nor cuts the line.
                          Case{"ju\0mp 1"s, "s.txt:1: unknown command 'ju\\u0000mp'"},
                          Case{"\x1b[2Jclear", "s.txt:1: unknown command '\\u001b[2Jclear'"},
                          Case{"tap 1 \xff\xfe", "s.txt:1: '\xef\xbf\xbd\xef\xbf\xbd' is not a number"},
                          Case{longWord, "s.txt:1: unknown command '" + std::string(80, 'w') + "...'"}}) {
        try {
            // Only the exception matters here. A case wrongly accepted is recorded without ending
            // the loop, so the remaining cases still run.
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

// `play FILE` strings scripts together: the played file's commands in its place, read beside
// the script that plays it, each line's errors naming the file it is in; a loop is refused.
TEST(ScriptTest, PlayTakesInAnotherScriptBesideItAndLoopsAreRefused) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("quenvale_play_" + std::to_string(::getpid()));
    fs::create_directories(dir / "parts");
    // Each temporary stream closes at the end of its statement, so the text is on disk before
    // LoadScript reads it.
    std::ofstream(dir / "main.txt") << "settle\nplay parts/walk.txt\nquit\n";
    std::ofstream(dir / "parts" / "walk.txt") << "# two steps\nswipe 60 -60\nplay turn.txt\n";
    std::ofstream(dir / "parts" / "turn.txt") << "swipe -60 60\n";
    // The second argument is the name errors give the top script, which keeps the expected
    // messages free of the temporary folder's path.
    const auto cmds = app::LoadScript(dir / "main.txt", "main.txt");
    // A play line leaves no command of its own: settle, the swipe from walk.txt, the swipe from
    // turn.txt and quit make four.
    ASSERT_EQ(cmds.size(), 4u);
    EXPECT_EQ(cmds[0].kind, app::CommandKind::Settle);
    EXPECT_EQ(cmds[0].file, "") << "the script's own lines";
    EXPECT_EQ(cmds[1].kind, app::CommandKind::Swipe);
    EXPECT_EQ(cmds[1].line, 2);
    EXPECT_EQ(cmds[1].file, "parts/walk.txt");
    EXPECT_EQ(cmds[2].x, -60);
    // walk.txt says only "turn.txt"; the name is resolved beside walk.txt and reported relative to
    // the main script, hence "parts/turn.txt".
    EXPECT_EQ(cmds[2].file, "parts/turn.txt");
    EXPECT_EQ(cmds[3].kind, app::CommandKind::Quit);

    // Opening the stream truncates the file, so main.txt and walk.txt stay as they were and still
    // lead here, two plays deep.
    std::ofstream(dir / "parts" / "turn.txt") << "tap 1\n";
    try {
        app::LoadScript(dir / "main.txt", "main.txt");
        ADD_FAILURE() << "a bad line in a played script was accepted";
    } catch (const app::ScriptError& e) {
        EXPECT_EQ(std::string(e.what()), "parts/turn.txt:1: expected 'tap X Y'");
    }
    // turn.txt now plays itself, which would never finish expanding if it were not refused.
    std::ofstream(dir / "parts" / "turn.txt") << "play turn.txt\n";
    EXPECT_THROW(app::LoadScript(dir / "main.txt", "main.txt"), app::ScriptError);
    EXPECT_THROW(app::LoadScript(dir / "missing.txt"), app::ScriptError);
    std::ofstream(dir / "main.txt") << "play nowhere.txt\n";
    try {
        app::LoadScript(dir / "main.txt", "main.txt");
        ADD_FAILURE() << "a missing played script was accepted";
    } catch (const app::ScriptError& e) {
        // A file that can't be found has no line to blame, so the error points at the play line
        // that asked for it and quotes the path as written there.
        EXPECT_EQ(std::string(e.what()), "main.txt:1: play: no script at 'nowhere.txt'");
    }
    fs::remove_all(dir);
}
