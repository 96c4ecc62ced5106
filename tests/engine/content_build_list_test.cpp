// The build list: its order, names and kinds, the builder hook for other kinds of scene
// source, and what a broken list reports.
#include "content_util.h"

#include "engine/content/BuildList.h"
#include "engine/content/SceneFile.h"
#include "engine/core/Find.h"

using namespace content_test;

namespace {

// Loads scenes/build.json into the engine's ordered list of scenes and then loads scenes from it
// by index. The fixture registers a builder for the kind "names" and writes one scene file and one
// level file. A test then writes its own build.json, calls LoadBuildList and reads
// engine.buildList(). LoadScene takes an index into that list, so the list has to be in place
// first. Failures come back in the returned value, and the tests also require the error log to
// stay empty.
class BuildListTest : public ContentTest {
protected:
    BuildListTest() {
        // A stand-in for the game's level sources: one object per name listed in the file.
        engine::RegisterSceneBuilder("names", [](engine::Scene& scene, const std::string& path) {
            engine::Json doc = engine::ReadContentJson(path);
            for (auto& name : doc["names"]) scene.CreateObject(name.get<std::string>());
        });
        Write("scenes/Menu.json", R"({"objects": [{"id": "menu", "name": "Menu"}]})");
        Write("levels/one.level.json", R"({"names": ["Tile A", "Tile B"]})");
    }
};

}  // namespace

TEST_F(BuildListTest, ScenesComeInListOrderAndEachKindHasItsBuilder) {
    Write("scenes/build.json", R"({"scenes": ["scenes/Menu.json",
        {"path": "levels/one.level.json", "kind": "names"},
        {"path": "scenes/Menu.json", "name": "Again"}]})");
    ASSERT_TRUE(engine::LoadBuildList(engine));
    const auto& list = engine.buildList();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].name, "Menu");
    EXPECT_EQ(list[0].path, "scenes/Menu.json");
    // The entry gives no name, so it comes from the file name with both suffixes dropped:
    // levels/one.level.json becomes "one".
    EXPECT_EQ(list[1].name, "one");
    EXPECT_EQ(list[2].name, "Again");

    // Entry 1 is of kind "names", so the builder registered in the fixture makes its objects,
    // "Tile A" and "Tile B".
    ASSERT_TRUE(engine.LoadScene(1));
    EXPECT_EQ(engine.activeSceneBuildIndex(), 1);
    EXPECT_NE(engine::FindObjectByName("Tile B"), nullptr);
    ASSERT_TRUE(engine.LoadScene(0));
    EXPECT_NE(engine::FindObjectByName("Menu"), nullptr);
    // Loading entry 0 replaced the scene instead of adding to it.
    EXPECT_EQ(engine::FindObjectByName("Tile B"), nullptr);
}

TEST_F(BuildListTest, ABrokenListIsReportedAndTheEngineKeepsItsList) {
    Write("scenes/build.json", R"({"scenes": ["scenes/Menu.json"]})");
    // A good list of one entry goes in first, so that the failures below have something to leave
    // alone.
    ASSERT_TRUE(engine::LoadBuildList(engine));
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {R"({"scenes": ["scenes/Menu.json", "scenes/Gone.json"]})",
         "scenes/build.json: field 'scenes[1]': scenes/Gone.json: file not found"},
        {R"({"scenes": [{"path": "levels/one.level.json", "kind": "lvl"}]})",
         "scenes/build.json: field 'scenes[0]': no builder for scenes of kind 'lvl'"},
        {R"({"scenes": [{"path": "scenes/Menu.json", "index": 3}]})",
         "scenes/build.json: field 'scenes[0].index': unknown field"},
        {R"({"scenes": ["../Menu.json"]})",
         "scenes/build.json: field 'scenes[0]': ../Menu.json: refused: the path leaves the content folder"},
        {R"({"scenes": "scenes/Menu.json"})",
         "scenes/build.json: field 'scenes': expected an array, got the string \"scenes/Menu.json\""},
        {R"({"scenes": [)", "scenes/build.json:1:13: malformed JSON"},
        {"{\"scenes\": [\n  1e400]}", "scenes/build.json:2:3: malformed JSON: number overflow parsing '1e400'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Write("scenes/build.json", c.text);
        log.Clear();
        engine::Status loaded = engine::LoadBuildList(engine);
        ASSERT_FALSE(loaded);
        // rfind from position 0 tests for a prefix, so the parser's own wording after "malformed
        // JSON" is left open.
        EXPECT_EQ(loaded.error().Message().rfind(c.expected, 0), 0u) << loaded.error().Message();
        EXPECT_TRUE(log.Lines(engine::LogType::Error).empty());
        ASSERT_EQ(engine.buildList().size(), 1u);
        EXPECT_EQ(engine.buildList()[0].path, "scenes/Menu.json");
    }
}

TEST_F(BuildListTest, ASceneThatFailsToBuildLeavesTheActiveSceneAsItWas) {
    Write("scenes/Broken.json", R"({"objects": [{"id": "x", "components": [{"type": "Nope"}]}]})");
    Write("scenes/build.json", R"({"scenes": ["scenes/Menu.json", "scenes/Broken.json"]})");
    // The list loads although Broken.json names an unknown component type: that is only found when
    // the scene is built.
    ASSERT_TRUE(engine::LoadBuildList(engine));
    ASSERT_TRUE(engine.LoadScene(0));
    auto loaded = engine.LoadScene(1);
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.error().Message(), "scenes/Broken.json: object 'x', component 'components[0]': unknown component type 'Nope'");
    EXPECT_EQ(engine.activeSceneBuildIndex(), 0);
    EXPECT_NE(engine::FindObjectByName("Menu"), nullptr);
    EXPECT_TRUE(log.Lines(engine::LogType::Error).empty());
}
