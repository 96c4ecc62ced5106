/*
 * Runs the game headless on short input scripts and checks what comes out: the exit status, the
 * trace lines parsed as JSON, and the error text. Each test hands a script and a scene to
 * RunScript, then walks the trace in order, counting moves and ended turns, or reads the hero and
 * levers from the state in the last line. Failing runs are judged by their status and message. One
 * test also swaps the content folder through an environment variable, which lasts beyond a single
 * run and so has to be put back.
 */
#include "app/HeadlessRunner.h"

#include "engine/content/ContentPath.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

struct RunResult {
    int status;
    std::vector<engine::Json> lines;
    std::string err;
};

RunResult RunScript(const std::string& script, const std::string& scene = "assets/levels/sandbox.json") {
    // The process id keeps test processes running at the same time from overwriting each other's
    // script; within one process the runs follow one another and reuse the name.
    auto path = std::filesystem::temp_directory_path() / ("quenvale_script_" + std::to_string(::getpid()) + ".txt");
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before RunHeadless opens it.
    std::ofstream(path) << script;
    app::Options o;
    o.mode = app::Mode::Headless;
    o.scene = scene;
    o.input = path.string();
    o.trace = true;
    std::stringstream out, err;
    // Braced initialisers are evaluated left to right, so err.str() is read after the run has
    // filled it. With parentheses in place of the braces that order would not be guaranteed.
    RunResult r{app::RunHeadless(o, out, err), {}, err.str()};
    std::filesystem::remove(path);
    std::string line;
    while (std::getline(out, line)) r.lines.push_back(engine::Json::parse(line));
    return r;
}

}  // namespace

TEST(HeadlessRunnerTest, ASwipeMovesTheHeroAndEveryMoveEndsAllTurns) {
    auto r = RunScript("swipe 60 -60\nsettle\nswipe -60 60\nsettle\n");
    ASSERT_EQ(r.status, 0) << r.err;
    int moves = 0;
    int allEnded = 0;
    for (auto& l : r.lines) {
        if (l.contains("event") && l["event"] == "PlayerMovedEvent") {
            ++moves;
            // moves already counts this move, hence the minus one: the first expects 0 ended
            // turns, the second expects 1.
            EXPECT_EQ(allEnded, moves - 1) << "a move started before the last one's turns ended";
        }
        if (l.contains("text") && l["text"] == "All Turns Ended") ++allEnded;
    }
    EXPECT_EQ(moves, 2);
    EXPECT_EQ(allEnded, 2);
    ASSERT_TRUE(r.lines.back().contains("state"));
    auto state = r.lines.back()["state"];
    EXPECT_EQ(state["hero"]["tile"], engine::Json({0, 0, 0}));   // east and back west
    EXPECT_EQ(state["hero"]["orientation"], "OnTile");
}

TEST(HeadlessRunnerTest, FailuresExitNonZeroWithOneLine) {
    auto bad = RunScript("swipe 1\n");
    EXPECT_NE(bad.status, 0);
    EXPECT_NE(bad.err.find(":1: expected 'swipe DX DY'"), std::string::npos) << bad.err;

    auto missing = RunScript("quit\n", "assets/levels/nope.json");
    EXPECT_NE(missing.status, 0);
    EXPECT_EQ(missing.err, "quenvale: assets/levels/nope.json: no such file here or in the content folder " +
                               engine::ContentRoot().string() + "\n");


    auto outside = RunScript("quit\n", "../secrets.json");
    EXPECT_NE(outside.status, 0);

    // A settle with the prologue's dialogue open would only run out its 30 s: it fails at once.
    auto dialogue = RunScript("wait 4\nsettle\n", "assets/levels/prologue.json");
    EXPECT_NE(dialogue.status, 0);
    EXPECT_NE(dialogue.err.find(":2: settle: the dialogue 'Opening dialogue' is open and waits for a tap"), std::string::npos)
        << dialogue.err;
    // An empty trace would leave lastFrame at 0 and pass the bound below without showing anything.
    ASSERT_FALSE(dialogue.lines.empty());
    int lastFrame = 0;
    for (const auto& l : dialogue.lines)
        if (l.contains("frame")) lastFrame = l["frame"];
    // At 60 frames a second the wait of 4 s takes about 240 frames, under the limit of 300;
    // running out 30 s more would end near 2040.
    EXPECT_LT(lastFrame, 5 * 60) << "not after a time-out";
}

// touch taps where a named scene object is drawn: a lever underfoot is pulled by hand; a name
// that shows nothing fails the run with one line.
TEST(HeadlessRunnerTest, TouchTapsTheNamedObjectWhereItIsDrawn) {
    auto nothing = RunScript("touch Nobody Here\n");
    EXPECT_NE(nothing.status, 0);
    EXPECT_NE(nothing.err.find(":1: touch Nobody Here: there is no shown object of that name"), std::string::npos) << nothing.err;
    auto lever = RunScript("swipe 60 -60\nsettle\nswipe 60 60\nsettle\ntouch Far Lever\nwait 0.2\nsettle\n",
                           "assets/levels/one_charge.json");
    ASSERT_EQ(lever.status, 0) << lever.err;
    const engine::Json& state = lever.lines.back()["state"];
    EXPECT_EQ(state["objects"]["levers"], engine::Json::parse(R"([{"name": "Near Lever", "on": false, "transitioning": false, "inFiendReach": false},
                                               {"name": "Far Lever", "on": true, "transitioning": false, "inFiendReach": false}])"));
    EXPECT_EQ(state["hero"]["charges"], 1) << "pulled by hand, underfoot";
}

// A scene that fails to build, or a build list that cannot be read, is named once with its
// place; nothing else is printed.
TEST(HeadlessRunnerTest, ABrokenSceneOrBuildListIsReportedOnce) {
    namespace fs = std::filesystem;
    struct Case {
        const char* buildList;
        const char* err;
    };
    const Case cases[] = {
        {R"({"scenes": ["scenes/broken.json"]})",
         "quenvale: scenes/broken.json: object 'x', component 'components[0]': unknown component type 'Nope'\n"},
        {R"({"scenes": ["scenes/gone.json"]})",
         "quenvale: scenes/build.json: field 'scenes[0]': scenes/gone.json: file not found\n"},
    };
    const fs::path content = fs::temp_directory_path() / ("quenvale_content_" + std::to_string(::getpid()));
    // Read before the first setenv, as this is the path written back after each run.
    const std::string saved = engine::ContentRoot().string();
    for (const Case& c : cases) {
        // Made anew for each case, because the pass before ends by removing the whole folder.
        fs::create_directories(content / "scenes");
        std::ofstream(content / "scenes/build.json") << c.buildList;
        // Written in both cases, so in the second the only thing absent is gone.json, and the
        // error must come from the build list, not from the scene asked for.
        std::ofstream(content / "scenes/broken.json") << R"({"objects": [{"id": "x", "components": [{"type": "Nope"}]}]})";
        ::setenv("QUENVALE_CONTENT_DIR", content.c_str(), 1);
        auto broken = RunScript("quit\n", "scenes/broken.json");
        ::setenv("QUENVALE_CONTENT_DIR", saved.c_str(), 1);
        fs::remove_all(content);
        EXPECT_NE(broken.status, 0);
        // Compared whole rather than searched, so a second report of the same failure would not
        // pass.
        EXPECT_EQ(broken.err, c.err);
        EXPECT_TRUE(broken.lines.empty()) << "no log line in the trace either";
    }
}

TEST(HeadlessRunnerTest, TheHeroWalksUpTheWallAndBackWithEveryTurnEnded) {
    std::ifstream in(std::string(QUENVALE_TEST_DATA) + "/sandbox_walk.txt");
    std::stringstream script;
    script << in.rdbuf();
    auto r = RunScript(script.str());
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> directions;
    int allEnded = 0;
    for (auto& l : r.lines) {
        if (l.contains("event") && l["event"] == "PlayerMovedEvent") {
            // Checked before the push, so the size is the number of earlier moves and needs no
            // minus one.
            EXPECT_EQ(allEnded, static_cast<int>(directions.size())) << "move " << directions.size();
            directions.push_back(l["fields"]["Direction"]);
        }
        if (l.contains("text") && l["text"] == "All Turns Ended") ++allEnded;
    }
    // Two moves east, seven north and seven south make the 16 ended turns; the souths undo the
    // norths, leaving the hero two tiles east at 2, 0, 0.
    EXPECT_EQ(directions, (std::vector<std::string>{"East", "East", "North", "North", "North", "North", "North",
                                                    "North", "North", "South", "South", "South", "South", "South",
                                                    "South", "South"}));
    EXPECT_EQ(allEnded, 16);
    auto hero = r.lines.back()["state"]["hero"];
    EXPECT_EQ(hero["tile"], engine::Json({2, 0, 0}));
    EXPECT_EQ(hero["orientation"], "OnTile");
    EXPECT_EQ(hero["alive"], true);
}
