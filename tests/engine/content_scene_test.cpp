// Scene files: what they build, how references resolve, and what a broken file reports.
#include "content_util.h"

#include "engine/content/Resources.h"
#include "engine/content/SceneFile.h"
#include "engine/core/Find.h"
#include "engine/physics/Layers.h"

#include <glm/gtc/epsilon.hpp>

using namespace content_test;
using engine::GameObject;
using engine::Transform;

namespace {

// Builds scenes from JSON files through BuildSceneFile and checks the live objects, or the
// one-line message of a file that cannot be built. Tests write files, call Load or LoadError, and
// look up the results by name. Load goes through engine.LoadScene, so a scene only becomes active
// after it was built in full; Probe's awake count and the value it saw in Awake show that nothing
// woke earlier. The last test takes the other direction, writing a template tree to JSON and
// building it again.
class SceneFileTest : public ContentTest {
protected:
    // Loads a scene file the way the build list does.
    engine::Result<engine::SceneLoadState> Load(const std::string& path) {
        // The path serves as the scene's name too, which a later test relies on. The builder
        // captures it by value, so it does not depend on the caller's string.
        return engine.LoadScene(engine::SceneEntry{path, path, [path](engine::Scene& s) { engine::BuildSceneFile(s, path); }});
    }
    // Why a load failed, as printed. The failure is handed back, not logged.
    std::string LoadError(const std::string& path) {
        log.Clear();
        auto loaded = Load(path);
        // Success gives a fixed word, so that an unexpected failure prints its message in the
        // caller's comparison.
        if (loaded) return "loaded";
        EXPECT_TRUE(log.Lines(engine::LogType::Error).empty());
        return loaded.error().Message();
    }
    GameObject* Named(const std::string& name) { return engine::FindObjectByName(name); }
};

}  // namespace

TEST_F(SceneFileTest, BuildsObjectsWithTheirPropertiesTransformsAndParents) {
    // The hero names its parent "level" before that object appears, so parents are resolved once
    // the whole list is known. Layers are given once by name and once by number.
    Write("scenes/a.json", R"({"objects": [
        {"id": "hero", "name": "Hero", "tag": "Player", "layer": "Player", "parent": "level",
         "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2]},
         "components": [{"type": "Probe", "fields": {"m_Number": 4}}, {"type": "Pinger", "enabled": false}]},
        {"id": "level", "name": "Level", "layer": 6, "transform": {"position": [10, 0, 0]}},
        {"id": "hidden", "active": false, "components": [{"type": "Probe"}]}
    ]})");
    ASSERT_EQ(LoadError("scenes/a.json"), "loaded");

    GameObject* hero = Named("Hero");
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->tag(), "Player");
    EXPECT_EQ(hero->layer(), engine::Layers::Player);
    EXPECT_EQ(Named("Level")->layer(), engine::Layers::Tiles);
    EXPECT_EQ(hero->transform().parent(), &Named("Level")->transform());
    EXPECT_EQ(hero->transform().localPosition(), glm::vec3(1, 2, 3));
    // The parent is neither turned nor scaled, so the world position is the plain sum: 10 + 1 = 11
    // on x.
    EXPECT_TRUE(glm::all(glm::epsilonEqual(hero->transform().position(), glm::vec3(11, 2, 3), 1e-5f)));
    // Forward is +z at rest, and 90 degrees about y turns it to +x.
    EXPECT_TRUE(glm::all(glm::epsilonEqual(hero->transform().forward(), glm::vec3(1, 0, 0), 1e-5f)));
    EXPECT_EQ(hero->transform().localScale(), glm::vec3(2));
    EXPECT_EQ(hero->GetComponent<Probe>()->m_Number, 4);
    EXPECT_FALSE(hero->GetComponent<Pinger>()->enabled());
    // An object without a name takes its id; an inactive one is built but does not wake.
    auto hidden = engine.activeScene().objects().back();
    EXPECT_EQ(hidden->name(), "hidden");
    EXPECT_FALSE(hidden->activeSelf());
    // The file holds two probes, and only the hero's has woken.
    EXPECT_EQ(Probe::awakeCount, 1);
}

TEST_F(SceneFileTest, ReferencesResolveToObjectsComponentsInterfacesAssetsAndTemplates) {
    Write("assets/counters/lives.json", R"({"type": "Counter", "fields": {"m_Start": 3}})");
    Write("templates/arrow.json", R"({"objects": [{"id": "arrow", "name": "Arrow"}]})");
    // Covers the forms a reference can take: an id alone, which fits an object, its transform or a
    // component of the field's type; "id/Component"; a path to an asset or a template; and null.
    // Ids may be numbers, as with 7.
    Write("scenes/a.json", R"({"objects": [
        {"id": "a", "components": [{"type": "Probe", "fields": {
            "m_Object": "b", "m_Transform": "b", "m_Probe": "b/Probe", "m_Ping": "b",
            "m_Counter": "assets/counters/lives.json", "m_Template": "templates/arrow.json",
            "m_Objects": ["b", null, "a"]}}]},
        {"id": 7, "name": "Seven"},
        {"id": "b", "components": [{"type": "Pinger", "fields": {"m_Answer": 42}},
                                   {"type": "Probe", "fields": {"m_Number": 5, "m_Object": 7}}]}
    ]})");
    ASSERT_EQ(LoadError("scenes/a.json"), "loaded");
    Probe* a = Named("a")->GetComponent<Probe>();
    GameObject* b = Named("b");
    EXPECT_EQ(a->m_Object.get(), b);
    EXPECT_EQ(a->m_Transform.get(), &b->transform());
    EXPECT_EQ(a->m_Probe.get(), b->GetComponent<Probe>());
    ASSERT_TRUE(a->m_Ping);
    // The id "b" alone was enough: the interface is searched for among b's components and found in
    // its Pinger, whose m_Answer is 42.
    EXPECT_EQ(a->m_Ping->Ping(), 42);
    ASSERT_TRUE(a->m_Counter);
    EXPECT_EQ(a->m_Counter->value, 3);
    // The content path in the scene file and the resource path here lead to one and the same
    // object.
    EXPECT_EQ(a->m_Counter.get(), engine::Resources::Load<Counter>("counters/lives"));
    ASSERT_TRUE(a->m_Template);
    EXPECT_EQ(a->m_Template->name(), "Arrow");
    EXPECT_FALSE(a->m_Template->IsLive());   // a template is only ever copied
    ASSERT_EQ(a->m_Objects.size(), 3u);
    EXPECT_EQ(a->m_Objects[0].get(), b);
    // A null entry keeps its place in the list as an unset reference, so "a" stays at index 2.
    EXPECT_FALSE(a->m_Objects[1].IsSet());
    EXPECT_EQ(a->m_Objects[2].get(), Named("a"));
    EXPECT_EQ(b->GetComponent<Probe>()->m_Object.get(), Named("Seven"));
}

TEST_F(SceneFileTest, AwakeRunsOnlyOnceEveryObjectAndFieldOfTheSceneExists) {
    // "first" refers forward to "second", whose fields are read after first's object is made.
    Write("scenes/a.json", R"({"objects": [
        {"id": "first", "components": [{"type": "Probe", "fields": {"m_Probe": "second"}}]},
        {"id": "second", "components": [{"type": "Probe", "fields": {"m_Number": 9}}]}
    ]})");
    ASSERT_TRUE(Load("scenes/a.json"));
    // Had first woken as soon as its own fields were read, second's number would not have been 9
    // yet.
    EXPECT_EQ(Named("first")->GetComponent<Probe>()->seenAtAwake, 9);
}

TEST_F(SceneFileTest, TemplateEntriesCopyTheTreeAndOverrideFields) {
    Write("templates/enemy.json", R"({"objects": [
        {"id": "root", "name": "Enemy", "tag": "Enemy", "components": [{"type": "Probe", "fields": {"m_Number": 1, "m_Object": "eye"}}]},
        {"id": "eye", "name": "Eye", "parent": "root", "transform": {"position": [0, 1, 0]}}
    ]})");
    // A component listed in a template entry changes the copy's component of that type if there is
    // one, and is added if not. So e1's Probe gets a new number, while its Pinger is new.
    Write("scenes/a.json", R"({"objects": [
        {"id": "e1", "template": "templates/enemy.json", "transform": {"position": [5, 0, 0]},
         "components": [{"type": "Probe", "fields": {"m_Number": 2}}, {"type": "Pinger"}]},
        {"id": "e2", "template": "templates/enemy.json", "name": "Boss"},
        {"id": "watcher", "components": [{"type": "Probe", "fields": {"m_Object": "e1"}}]}
    ]})");
    ASSERT_EQ(LoadError("scenes/a.json"), "loaded");
    // The entry gives no name, so the copy keeps the template's: neither the id "e1" nor a
    // "(Clone)" ending is used.
    GameObject* e1 = Named("Enemy");
    GameObject* boss = Named("Boss");
    ASSERT_NE(e1, nullptr);
    ASSERT_NE(boss, nullptr);
    EXPECT_EQ(e1->GetComponents<Probe>().size(), 1u);   // overridden, not added
    EXPECT_EQ(e1->GetComponent<Probe>()->m_Number, 2);
    EXPECT_NE(e1->GetComponent<Pinger>(), nullptr);
    // The override on e1 went into that copy alone and did not reach the shared template.
    EXPECT_EQ(boss->GetComponent<Probe>()->m_Number, 1);
    EXPECT_EQ(boss->tag(), "Enemy");
    EXPECT_EQ(e1->transform().position(), glm::vec3(5, 0, 0));
    // Each copy's internal reference points into that copy.
    Transform* eye = e1->transform().Find("Eye");
    ASSERT_NE(eye, nullptr);
    // The override gave only m_Number, so the reference set in the template is still there.
    EXPECT_EQ(e1->GetComponent<Probe>()->m_Object.get(), &eye->gameObject());
    EXPECT_EQ(boss->GetComponent<Probe>()->m_Object.get(), &boss->transform().Find("Eye")->gameObject());
    // From outside, the entry's id stands for the root of its copy.
    EXPECT_EQ(Named("watcher")->GetComponent<Probe>()->m_Object.get(), e1);
}

TEST_F(SceneFileTest, BrokenFilesNameTheFileThePlaceAndTheReason) {
    Write("outside.json", "{}");
    std::filesystem::create_directories(root().parent_path() / "elsewhere");
    std::ofstream(root().parent_path() / "elsewhere" / "x.json") << R"({"type": "Counter"})";
    // A link inside the content folder to a real, valid asset beside it. As the file could be
    // read, the refusal can only come from following the link before checking where the path ends.
    std::filesystem::create_symlink(root().parent_path() / "elsewhere", root() / "escape");
    // A sound Counter, so the case that puts it in a Probe field fails on the type alone.
    Write("assets/ok.json", R"({"type": "Counter"})");

    struct Case {
        const char* name;
        // A string that owns its text, because the deep nesting case is put together at run time
        // and a bare pointer to it would dangle.
        std::string text;
        const char* expected;
    };
    // In the deep case three levels are open before the brackets start at column 34. The 97th
    // bracket, at column 130, reaches level 100, so the error is at 131. The doubled comma is at
    // column 14 and 1e400 begins at column 33. The numbers fail at different checks: 1e400 does
    // not fit a double, 1e39 does not fit a 32-bit float, and 3e38 fits but exceeds the world
    // bound. The duplicate is named by its index, as its id would not tell the two apart.
    const Case cases[] = {
        {"unknown component", R"({"objects": [{"id": "a", "components": [{"type": "Teleporter"}]}]})",
         "scenes/t.json: object 'a', component 'components[0]': unknown component type 'Teleporter'"},
        {"unknown field", R"({"objects": [{"id": "a", "components": [{"type": "Probe", "fields": {"m_Numbr": 1}}]}]})",
         "scenes/t.json: object 'a', component 'Probe', field 'm_Numbr': unknown field"},
        {"wrong type", R"({"objects": [{"id": "a", "components": [{"type": "Probe", "fields": {"m_Number": "four"}}]}]})",
         "scenes/t.json: object 'a', component 'Probe', field 'm_Number': expected an integer, got the string \"four\""},
        {"nested wrong type", R"({"objects": [{"id": "a", "components": [{"type": "Probe", "fields": {"m_Values": {"v3": [1, 2, "z"]}}}]}]})",
         "component 'Probe', field 'm_Values.v3[2]': expected a number"},
        {"dangling id", R"({"objects": [{"id": "a", "components": [{"type": "Probe", "fields": {"m_Object": "ghost"}}]}]})",
         "scenes/t.json: object 'a', component 'Probe', field 'm_Object': dangling reference 'ghost': no object with id 'ghost' in this file"},
        {"dangling parent", R"({"objects": [{"id": "a", "parent": "ghost"}]})",
         "scenes/t.json: object 'a', field 'parent': dangling reference 'ghost'"},
        {"missing component", R"({"objects": [{"id": "a", "components": [{"type": "Probe", "fields": {"m_Probe": "b/Probe"}}]}, {"id": "b"}]})",
         "field 'm_Probe': object 'b' has no component 'Probe'"},
        {"not that type", R"({"objects": [{"id": "a", "components": [{"type": "Probe", "fields": {"m_Ping": "a"}}]}]})",
         "field 'm_Ping': object 'a' has no IPing"},
        {"asset of the wrong type", R"({"objects": [{"id": "a", "components": [{"type": "Probe", "fields": {"m_Probe": "assets/ok.json"}}]}]})",
         "field 'm_Probe': 'assets/ok.json' is not of type Probe"},
        {"path with ..", R"({"objects": [{"id": "a", "components": [{"type": "Probe", "fields": {"m_Counter": "assets/../../outside.json"}}]}]})",
         "field 'm_Counter': assets/../../outside.json: refused: the path leaves the content folder"},
        {"absolute path", R"({"objects": [{"id": "a", "components": [{"type": "Probe", "fields": {"m_Counter": "/etc/x.json"}}]}]})",
         "field 'm_Counter': /etc/x.json: refused: absolute path"},
        {"symlink out", R"({"objects": [{"id": "a", "components": [{"type": "Probe", "fields": {"m_Counter": "escape/x.json"}}]}]})",
         "field 'm_Counter': escape/x.json: refused: the path leaves the content folder"},
        {"missing file", R"({"objects": [{"id": "a", "template": "templates/none.json"}]})",
         "scenes/t.json: object 'a', field 'template': templates/none.json: file not found"},
        {"broken asset", R"({"objects": [{"id": "a", "components": [{"type": "Probe", "fields": {"m_Counter": "assets/bad.json"}}]}]})",
         "field 'm_Counter': assets/bad.json: asset 'Counter', field 'm_Start': expected an integer"},
        {"malformed JSON", "{\"objects\": [\n  {\"id\": \"a\",,}\n]}",
         "scenes/t.json:2:14: malformed JSON: syntax error"},
        {"number too large for a double", "{\"objects\": [{\"id\": \"a\",\n  \"transform\": {\"position\": [0, 1e400, 0]}}]}",
         "scenes/t.json:2:33: malformed JSON: number overflow parsing '1e400'"},
        {"key with a newline", R"({"objects": [{"id": "a", "components": [{"type": "Probe", "fields": {"m_Probe\nerror: forged": 1}}]}]})",
         "scenes/t.json: object 'a', component 'Probe', field 'm_Probe\\nerror: forged': unknown field"},
        {"position beyond the world", R"({"objects": [{"id": "a", "transform": {"position": [0, 1e39, 0]}}]})",
         "scenes/t.json: object 'a', field 'transform.position[1]': 1e+39 is out of range for a 32-bit number"},
        {"scale beyond the world", R"({"objects": [{"id": "a", "transform": {"scale": [1, 3e38, 1]}}]})",
         "scenes/t.json: object 'a', field 'transform.scale': [1, 3e+38, 1] is beyond the world bound of 100000"},
        {"nested too deep", "{\"objects\": [{\"id\": \"a\", \"name\": " + std::string(5000, '[') + std::string(5000, ']') + "}]}",
         "scenes/t.json:1:131: nested deeper than 100 levels"},
        {"duplicate id", R"({"objects": [{"id": "a"}, {"id": "a"}]})", "scenes/t.json: object 'objects[1]', field 'id': duplicate id 'a'"},
        {"unknown key", R"({"objects": [{"id": "a", "parnet": "b"}]})", "scenes/t.json: object 'a': unknown key 'parnet'"},
        {"unknown layer", R"({"objects": [{"id": "a", "layer": "Tilez"}]})", "object 'a', field 'layer': unknown layer 'Tilez'"},
        {"parent cycle", R"({"objects": [{"id": "a", "parent": "b"}, {"id": "b", "parent": "a"}]})",
         "field 'parent': parent 'a' is this object or one of its children"},
        {"no objects", R"({"object": []})", "scenes/t.json: unknown key 'object'"},
    };
    // Needed by the "broken asset" case, whose message gives the scene's field first and then the
    // place inside this file.
    Write("assets/bad.json", R"({"type": "Counter", "fields": {"m_Start": "three"}})");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Write("scenes/t.json", c.text);
        std::string error = LoadError("scenes/t.json");
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        // The key that holds a line break must be printed with the break escaped. Printed raw, its
        // second half would look like a separate error line.
        EXPECT_EQ(error.find('\n'), std::string::npos) << "one line";
    }
}

TEST_F(SceneFileTest, AFailedLoadLeavesThePreviousSceneAndWakesNothing) {
    Write("scenes/good.json", R"({"objects": [{"id": "keeper", "components": [{"type": "Probe"}]}]})");
    // "early" is complete and comes first. A loader that woke objects as it built them would count
    // its probe before "late" fails.
    Write("scenes/bad.json", R"({"objects": [
        {"id": "early", "components": [{"type": "Probe"}]},
        {"id": "late", "components": [{"type": "Probe", "fields": {"m_Object": "nobody"}}]}
    ]})");
    ASSERT_TRUE(Load("scenes/good.json"));
    GameObject* keeper = Named("keeper");
    ASSERT_NE(keeper, nullptr);
    ASSERT_EQ(Probe::awakeCount, 1);

    EXPECT_FALSE(Load("scenes/bad.json"));
    EXPECT_EQ(Probe::awakeCount, 1);   // the half-built scene never came to life
    EXPECT_EQ(engine.activeScene().name(), "scenes/good.json");
    // The same pointer as before: the old scene was kept, not torn down and built again.
    EXPECT_EQ(Named("keeper"), keeper);
    EXPECT_EQ(engine.activeScene().objects().size(), 1u);
    EXPECT_TRUE(keeper->GetComponent<Probe>()->isActiveAndEnabled());
}

TEST_F(SceneFileTest, WrittenTreesReadBackTheSame) {
    Write("assets/c.json", R"({"type": "Counter", "fields": {"m_Start": 1}})");
    // Mixes what a writer could lose: a disabled component, an inactive child, references down and
    // up the tree, an asset, and two children with the same name.
    Write("templates/t.json", R"({"objects": [
        {"id": "root", "name": "Root", "tag": "Enemy", "layer": "Enemies",
         "transform": {"position": [1, 2, 3], "rotation": [10, 20, 30], "scale": [1, 2, 1]},
         "components": [{"type": "Probe", "fields": {"m_Number": 3, "m_Object": "kid", "m_Probe": "kid/Probe",
                                                     "m_Counter": "assets/c.json", "m_Values": {"colour": "Blue", "names": ["x"]}}},
                        {"type": "Pinger", "enabled": false}]},
        {"id": "kid", "name": "Kid", "parent": "root", "active": false,
         "components": [{"type": "Probe", "fields": {"m_Ping": "root", "m_Object": "root"}}]},
        {"id": "kid2", "name": "Kid", "parent": "root"}
    ]})");
    engine::GameObject& original = engine::Resources::Current().LoadTemplate("templates/t.json");
    engine::Json written = engine::WriteTemplateDocument(original);

    // Holds the rebuilt tree, so it has to outlive the reference taken below.
    engine::Scene scene("copy", -1, false);
    // No file of this name is written; the document is passed in directly.
    engine::GameObject& back = engine::BuildTemplateDocument(scene, written, "written.json");
    // Comparing the two documents covers whatever the writer puts out, without listing the fields
    // here.
    EXPECT_EQ(engine::WriteTemplateDocument(back), written);
    EXPECT_EQ(back.GetComponent<Probe>()->m_Object.get(), &back.transform().GetChild(0)->gameObject());
    EXPECT_EQ(back.GetComponent<Probe>()->m_Counter.get(), original.GetComponent<Probe>()->m_Counter.get());
    // Ids are made from the object names when writing. The second "Kid" gets a number added,
    // because references need an id that fits one object; its old id "kid2" is not kept.
    EXPECT_EQ(written["objects"][2]["id"], "Kid_2");
}
