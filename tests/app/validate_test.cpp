// `quenvale validate` judges a level as the game's load does: what the load refuses, it
// refuses, one line naming the file and the place, and a level that cannot be won fails too.
#include "app/GameSession.h"
#include "app/Tools.h"
#include "engine/content/ContentPath.h"
#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "game/levels/LevelAsset.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// A content folder of its own holding one level, the current one restored after.
class ValidateTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to be read before the variable below changes, as TearDown puts this very path back.
        m_saved = engine::ContentRoot().string();
        // The process id keeps test processes that run at the same time out of each other's
        // folder. Tests within one process share the path and rely on TearDown to empty it.
        m_root = fs::temp_directory_path() / ("quenvale_validate_" + std::to_string(::getpid()));
        fs::create_directories(m_root / "assets/levels");
        ::setenv("QUENVALE_CONTENT_DIR", m_root.c_str(), 1);
    }
    void TearDown() override {
        ::setenv("QUENVALE_CONTENT_DIR", m_saved.c_str(), 1);
        // The next test in this process uses the same folder name, so a level left behind would
        // still be there for it.
        fs::remove_all(m_root);
    }

    struct Outcome {
        int status;
        std::string out;
    };
    // Writes the level under the test's own content folder and judges it by its path relative to
    // that folder, the form in which the expected lines name it. Only the text sent to `out` is
    // handed back; what goes to `err` is dropped.
    Outcome Validate(const std::string& name, const std::string& level) {
        // The stream is a temporary: it is flushed and closed at the end of this statement, before
        // ValidateLevel opens the file.
        std::ofstream(m_root / "assets/levels" / name) << level;
        std::ostringstream out, err;
        int status = app::ValidateLevel("assets/levels/" + name, out, err);
        return {status, out.str()};
    }

    fs::path m_root;
    std::string m_saved;
};

// The first four levels are refused for a field or component, the last two for having no way to
// win. In a row such as "S#E" each character is one cell along x: 'S' a starting tile, 'E' the
// ending, '.' a gap. So the end of "S#.E" is tile (3, 0, 0), cut off by the gap at x = 2.
TEST_F(ValidateTest, RefusesWhatTheLoadRefusesAndALevelThatCannotBeWonWithOneLine) {
    struct Case {
        const char* name;
        const char* level;
        // The whole expected output with its line break. A component of unknown type is named by
        // its index, one of known type by the type.
        const char* line;
    };
    const Case cases[] = {
        {"unknown_component.json",
         R"({"layers": [["S#E"]], "objects": [{"id": "level", "components": [{"type": "LevelSettingz"}]}]})",
         "assets/levels/unknown_component.json: object 'level', component 'components[0]': unknown component type 'LevelSettingz'\n"},
        {"misspelt_field.json",
         R"({"layers": [["S#E"]], "objects": [{"id": "level", "components": [{"type": "LevelSettings", "fields": {"m_tileColour": [1, 0, 0, 1]}}]}]})",
         "assets/levels/misspelt_field.json: object 'level', component 'LevelSettings', field 'm_tileColour': unknown field\n"},
        {"enum_out_of_range.json",
         R"({"layers": [["S#E"]], "tiles": [{"at": [1, 0, 0], "fields": {"m_topDirections": [7]}}]})",
         "assets/levels/enum_out_of_range.json: field 'tile (1, 0, 0).m_topDirections[0]': 7 is not a value of this enum\n"},
        {"hour_long_delay.json",
         R"({"layers": [["S#E"]], "objects": [{"id": "talk", "components": [{"type": "DialogueTrigger", "fields": {"m_DialogueStartDelay": 3600}}]}]})",
         "assets/levels/hour_long_delay.json: object 'talk', component 'DialogueTrigger', field 'm_DialogueStartDelay': 3600 s is not a duration from 0 to 60 s\n"},
        {"no_ending.json", R"({"layers": [["S##"]]})",
         "assets/levels/no_ending.json: layers: the level has no ending tile ('E'), so it can never be won\n"},
        {"closed_off.json", R"({"layers": [["S#.E"]]})",
         "assets/levels/closed_off.json: tile (3, 0, 0): no path on foot from a starting tile to the ending tile\n"},
    };
    for (const Case& c : cases) {
        Outcome r = Validate(c.name, c.level);
        // Compared as a whole, so a second complaint about the same level would fail the case just
        // as a wrong one would.
        EXPECT_EQ(r.status, 1) << c.name;
        EXPECT_EQ(r.out, c.line) << c.name;
    }
}

// Object 'b' is still read after 'a' has been refused, and the lines come out in the order of the
// objects in the file.
TEST_F(ValidateTest, NamesEveryRefusalOfOneLoadNotOnlyTheFirst) {
    Outcome r = Validate("two.json", R"({"layers": [["S#E"]], "objects": [
        {"id": "a", "components": [{"type": "Nope"}]},
        {"id": "b", "components": [{"type": "LevelSettings", "fields": {"m_tileColour": [1, 0, 0, 1]}}]}]})");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out,
              "assets/levels/two.json: object 'a', component 'components[0]': unknown component type 'Nope'\n"
              "assets/levels/two.json: object 'b', component 'LevelSettings', field 'm_tileColour': unknown field\n");
}

TEST_F(ValidateTest, AnEndingOnlyAPlatformReachesIsAWarningAndOneNothingReachesAnError) {
    // The tile at x = 1 rides to x = 2, beside the end.
    const char* riding = R"({"layers": [["S#.E"]], "tiles": [{"at": [1, 0, 0], "parent": "platform"}],
        "objects": [{"id": "platform", "transform": {"position": [1, 0, 0]},
                     "components": [{"type": "MovingPlatform", "fields": {"waypoints": [[2, 0, 0]]}}]}]})";
    Outcome r = Validate("riding.json", riding);
    // The warning stands in the same output ahead of the verdict and leaves the status at 0.
    EXPECT_EQ(r.out, "warning: assets/levels/riding.json: tile (3, 0, 0): no path on foot from a starting tile to the ending "
                     "tile (platforms may carry the hero there)\n"
                     "assets/levels/riding.json: valid\n");
    EXPECT_EQ(r.status, 0);

    // The same platform going the other way leaves the end out of reach: still an error.
    const char* away = R"({"layers": [["S#..E"]], "tiles": [{"at": [1, 0, 0], "parent": "platform"}],
        "objects": [{"id": "platform", "transform": {"position": [1, 0, 0]},
                     "components": [{"type": "MovingPlatform", "fields": {"waypoints": [[2, 0, 0]]}}]}]})";
    // The waypoint is the same, but the end now stands at x = 4. The tile stops at x = 2 as
    // before, x = 3 stays empty, and riding no longer brings the hero beside the end.
    r = Validate("away.json", away);
    EXPECT_EQ(r.status, 1) << r.out;
    // Searched for rather than compared whole, so this test leaves open what else is printed.
    EXPECT_NE(r.out.find("assets/levels/away.json: tile (4, 0, 0) cannot be reached from a starting tile\n"), std::string::npos) << r.out;
}

TEST_F(ValidateTest, AcceptsALevelThatLoadsAndCanBeWalkedToItsEnd) {
    // The end lies in the second row, next to '#', so the walk turns a corner; the second layer
    // holds nothing but gaps. The exact output also shows that no warning is given.
    Outcome r = Validate("fine.json", R"({"layers": [["S#", ".E"], ["..", ".."]]})");
    EXPECT_EQ(r.out, "assets/levels/fine.json: valid\n");
    EXPECT_EQ(r.status, 0);
}

// Not validate's, but the same promise: a level asset whose scene reference cannot be right is
// refused when it is read, with one line.
TEST_F(ValidateTest, ALevelAssetWhoseSceneReferenceCannotBeRightIsRefusedWithOneLine) {
    fs::create_directories(m_root / "scenes");
    fs::create_directories(m_root / "assets/LevelAssets");
    // An entry is either a bare path or an object with a path and a kind. The position counts: the
    // menu is build index 0 and a.json index 1, which the references below rely on.
    std::ofstream(m_root / "scenes/build.json") << R"({"scenes": ["scenes/Menu.json", {"path": "assets/levels/a.json", "kind": "level"}]})";
    std::ofstream(m_root / "scenes/Menu.json") << R"({"objects": []})";
    std::ofstream(m_root / "assets/levels/a.json") << R"({"layers": [["SE"]]})";
    struct Case {
        const char* reference;
        const char* line;   // empty: accepted
    };
    // The first two are accepted, the second with index -1 for no scene. Each of the others spoils
    // one thing: the index, a path out of the folder, a missing file. In the last one both the
    // file and the index exist, but index 1 is a.json while the path names the menu.
    const Case cases[] = {
        {R"({"sceneName": "A", "scenePath": "assets/levels/a.json", "buildIndex": 1})", ""},
        {R"({"sceneName": "", "scenePath": "", "buildIndex": -1})", ""},
        {R"({"sceneName": "A", "scenePath": "assets/levels/a.json", "buildIndex": -2})", "build index -2 names no scene (-1 for none)"},
        {R"({"sceneName": "A", "scenePath": "../a.json", "buildIndex": 1})", "scene path '../a.json': refused: the path leaves the content folder"},
        {R"({"sceneName": "A", "scenePath": "assets/levels/gone.json", "buildIndex": 1})", "scene path 'assets/levels/gone.json': file not found"},
        {R"({"sceneName": "A", "scenePath": "scenes/Menu.json", "buildIndex": 1})",
         "build index 1 is assets/levels/a.json in the build list, but the scene path says scenes/Menu.json"},
    };
    int n = 0;
    for (const Case& c : cases) {
        // A new name for each case, Level0, Level1 and so on, so that every load reads its own
        // file and the message can be matched to it.
        const std::string name = "Level" + std::to_string(n++);
        std::ofstream(m_root / "assets/LevelAssets" / (name + ".json"))
            << R"({"type": "LevelAsset", "fields": {"m_levelName": "A", "m_sceneReference": )" << c.reference << "}}";
        app::GameSession session(engine::EngineConfig{});
        // Made after the session, so that only what is logged from here on is compared.
        engine::LogCapture log;
        // The resource name leaves out the leading "assets/" and the ".json"; the error line has
        // both.
        const bool loaded = engine::Resources::Load<LevelAsset>("LevelAssets/" + name) != nullptr;
        EXPECT_EQ(loaded, std::string(c.line).empty()) << c.reference;
        if (!loaded) {
            // A list of exactly one line: a second error for the same asset fails the case.
            EXPECT_EQ(log.Lines(engine::LogType::Error),
                      std::vector<std::string>{"Resource could not be loaded: assets/LevelAssets/" + name +
                                               ".json: m_sceneReference: " + c.line});
        }
    }
}

}  // namespace
