// `quenvale validate` judges a level as the game's load does: what the load refuses, it
// refuses, one line naming the file and the place, and a level that cannot be won fails too.
#include "app/Tools.h"
#include "engine/content/ContentPath.h"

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
        m_saved = engine::ContentRoot().string();
        m_root = fs::temp_directory_path() / ("quenvale_validate_" + std::to_string(::getpid()));
        fs::create_directories(m_root / "assets/levels");
        ::setenv("QUENVALE_CONTENT_DIR", m_root.c_str(), 1);
    }
    void TearDown() override {
        ::setenv("QUENVALE_CONTENT_DIR", m_saved.c_str(), 1);
        fs::remove_all(m_root);
    }

    struct Outcome {
        int status;
        std::string out;
    };
    Outcome Validate(const std::string& name, const std::string& level) {
        std::ofstream(m_root / "assets/levels" / name) << level;
        std::ostringstream out, err;
        int status = app::ValidateLevel("assets/levels/" + name, out, err);
        return {status, out.str()};
    }

    fs::path m_root;
    std::string m_saved;
};

TEST_F(ValidateTest, RefusesWhatTheLoadRefusesAndALevelThatCannotBeWonWithOneLine) {
    struct Case {
        const char* name;
        const char* level;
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
        {"no_ending.json", R"({"layers": [["S##"]]})",
         "assets/levels/no_ending.json: layers: the level has no ending tile ('E'), so it can never be won\n"},
        {"closed_off.json", R"({"layers": [["S#.E"]]})",
         "assets/levels/closed_off.json: tile (3, 0, 0): no path on foot from a starting tile to the ending tile\n"},
    };
    for (const Case& c : cases) {
        Outcome r = Validate(c.name, c.level);
        EXPECT_EQ(r.status, 1) << c.name;
        EXPECT_EQ(r.out, c.line) << c.name;
    }
}

TEST_F(ValidateTest, NamesEveryRefusalOfOneLoadNotOnlyTheFirst) {
    Outcome r = Validate("two.json", R"({"layers": [["S#E"]], "objects": [
        {"id": "a", "components": [{"type": "Nope"}]},
        {"id": "b", "components": [{"type": "LevelSettings", "fields": {"m_tileColour": [1, 0, 0, 1]}}]}]})");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out,
              "assets/levels/two.json: object 'a', component 'components[0]': unknown component type 'Nope'\n"
              "assets/levels/two.json: object 'b', component 'LevelSettings', field 'm_tileColour': unknown field\n");
}

TEST_F(ValidateTest, AcceptsALevelThatLoadsAndCanBeWalkedToItsEnd) {
    Outcome r = Validate("fine.json", R"({"layers": [["S#", ".E"], ["..", ".."]]})");
    EXPECT_EQ(r.out, "assets/levels/fine.json: valid\n");
    EXPECT_EQ(r.status, 0);
}

}  // namespace
