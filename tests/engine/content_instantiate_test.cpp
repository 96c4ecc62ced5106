// Copies of live objects and of templates: references inside the copied tree point at the
// copies, references out of it stay, the copy wakes complete, and a failed copy leaves nothing.
#include "content_util.h"

#include "engine/content/Instantiate.h"
#include "engine/content/Resources.h"
#include "engine/core/Find.h"

#include <glm/gtc/epsilon.hpp>

using namespace content_test;
using engine::GameObject;
using engine::Instantiate;

namespace {

// Copies object trees with Instantiate, from live objects and from template files, and checks
// where the copied references point. MakeOriginal builds the common source: a root with one child
// whose Probe fields refer to the other's parts, to an object outside the tree and to an asset.
// The tests then compare the copy with that source, and use Probe's awake count and the number it
// saw in Awake to tell when the copy came to life. Failed copies return null and log an error, and
// the object count must stay as it was.
class InstantiateTest : public ContentTest {
protected:
    // root -> child, with references inside the tree, out of it and to an asset.
    GameObject& MakeOriginal() {
        // Has to exist before Load<Counter>("c") below, which reads assets/c.json.
        Write("assets/c.json", R"({"type": "Counter", "fields": {"m_Start": 5}})");
        outsider = &engine.CreateObject("Outsider");
        GameObject& root = engine.CreateObject("Root");
        root.SetTag("Enemy");
        root.SetLayer(9);
        root.transform().SetPosition({1, 2, 3});
        GameObject& child = engine.CreateObject("Child", &root.transform());
        // Local to the root at (1, 2, 3), which puts the child at (1, 3, 3) in the world.
        child.transform().SetLocalPosition({0, 1, 0});
        auto& rootProbe = root.AddComponent<Probe>();
        auto& childProbe = child.AddComponent<Probe>();
        auto& pinger = child.AddComponent<Pinger>();
        pinger.m_Answer = 11;
        rootProbe.m_Number = 1;
        rootProbe.m_Object = &child;
        rootProbe.m_Transform = &child.transform();
        rootProbe.m_Probe = &childProbe;
        // Held as the interface, whose address may differ from that of the Pinger itself, so a
        // copy has to find the new Pinger and convert it again.
        rootProbe.m_Ping = static_cast<IPing*>(&pinger);
        rootProbe.m_Counter = engine::Resources::Load<Counter>("c");
        // One list with a reference out of the tree and one into it, so each element has to be
        // decided on its own.
        rootProbe.m_Objects = {engine::Ref<GameObject>(outsider), engine::Ref<GameObject>(&root)};
        rootProbe.m_Values.names = {"kept"};
        childProbe.m_Number = 2;
        childProbe.m_Object = outsider;
        return root;
    }
    // Null until MakeOriginal has run.
    GameObject* outsider = nullptr;
};

}  // namespace

TEST_F(InstantiateTest, InternalReferencesPointAtTheCopiesAndExternalOnesStay) {
    GameObject& original = MakeOriginal();
    GameObject* copy = Instantiate(original);
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->transform().childCount(), 1u);
    GameObject& copyChild = copy->transform().GetChild(0)->gameObject();
    Probe* p = copy->GetComponent<Probe>();
    ASSERT_NE(p, original.GetComponent<Probe>());

    EXPECT_EQ(p->m_Object.get(), &copyChild);
    EXPECT_EQ(p->m_Transform.get(), &copyChild.transform());
    EXPECT_EQ(p->m_Probe.get(), copyChild.GetComponent<Probe>());
    EXPECT_EQ(p->m_Ping.get(), static_cast<IPing*>(copyChild.GetComponent<Pinger>()));
    // Assets are shared: the copy refers to the same Counter and gets none of its own.
    EXPECT_EQ(p->m_Counter.get(), original.GetComponent<Probe>()->m_Counter.get());
    ASSERT_EQ(p->m_Objects.size(), 2u);
    EXPECT_EQ(p->m_Objects[0].get(), outsider);
    EXPECT_EQ(p->m_Objects[1].get(), copy);
    EXPECT_EQ(copyChild.GetComponent<Probe>()->m_Object.get(), outsider);
    EXPECT_EQ(p->m_Values.names, std::vector<std::string>{"kept"});
    EXPECT_EQ(copyChild.GetComponent<Pinger>()->m_Answer, 11);

    // The original is untouched.
    EXPECT_EQ(original.GetComponent<Probe>()->m_Object.get(), &original.transform().GetChild(0)->gameObject());

    // Only the root of the copy gets "(Clone)"; the child below keeps its plain name.
    EXPECT_EQ(copy->name(), "Root(Clone)");
    EXPECT_EQ(copyChild.name(), "Child");
    EXPECT_EQ(copy->tag(), "Enemy");
    EXPECT_EQ(copy->layer(), 9);
    EXPECT_EQ(copy->scene(), &engine.activeScene());
    EXPECT_EQ(copy->transform().position(), glm::vec3(1, 2, 3));
    // No pose was given, so the copy stands where the original does and the child's height is 2 +
    // 1 = 3.
    EXPECT_EQ(copyChild.transform().position(), glm::vec3(1, 3, 3));
}

TEST_F(InstantiateTest, ACopyWakesOnlyOnceItIsComplete) {
    GameObject& original = MakeOriginal();
    // Taken after MakeOriginal, so that only the copy's two probes, on root and child, can add to
    // it.
    int before = Probe::awakeCount;
    GameObject* copy = Instantiate(original);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(Probe::awakeCount, before + 2);
    // The root's Awake saw the child's copied number through its remapped reference.
    EXPECT_EQ(copy->GetComponent<Probe>()->seenAtAwake, 2);
    EXPECT_TRUE(copy->GetComponent<Probe>()->isActiveAndEnabled());
}

TEST_F(InstantiateTest, TemplatesAreCopiedAtAPoseOrUnderAParent) {
    Write("templates/arrow.json", R"({"objects": [
        {"id": "arrow", "name": "Arrow", "transform": {"position": [0, 0, 9]},
         "components": [{"type": "Probe", "fields": {"m_Number": 3, "m_Probe": "tip/Probe"}}]},
        {"id": "tip", "parent": "arrow", "transform": {"position": [0, 0, 0.5]},
         "components": [{"type": "Probe", "fields": {"m_Number": 4}}]}
    ]})");
    // The pose passed in replaces the root's own position of (0, 0, 9).
    GameObject* a = Instantiate("templates/arrow.json", glm::vec3(5, 1, 0), engine::EulerToQuat({0, 90, 0}));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->name(), "Arrow(Clone)");
    EXPECT_TRUE(glm::all(glm::epsilonEqual(a->transform().position(), glm::vec3(5, 1, 0), 1e-5f)));
    // The tip sits 0.5 along the root's z axis. Turned 90 degrees about y this becomes 0.5 along
    // x, so 5 + 0.5 = 5.5.
    EXPECT_TRUE(glm::all(glm::epsilonEqual(a->transform().GetChild(0)->position(), glm::vec3(5.5f, 1, 0), 1e-5f)));
    // 4 is the tip's number, so the reference "tip/Probe" already led to the copied tip when the
    // root woke.
    EXPECT_EQ(a->GetComponent<Probe>()->seenAtAwake, 4);

    GameObject& holder = engine.CreateObject("Holder");
    holder.transform().SetPosition({0, 10, 0});
    GameObject* b = Instantiate("templates/arrow.json", &holder.transform());
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->transform().parent(), &holder.transform());
    EXPECT_EQ(b->transform().localPosition(), glm::vec3(0, 0, 9));   // the template's own pose, locally
    // Each copy refers to its own tip.
    EXPECT_NE(a->GetComponent<Probe>()->m_Probe.get(), b->GetComponent<Probe>()->m_Probe.get());

    // The template itself never comes to life.
    EXPECT_FALSE(engine::Resources::Current().LoadTemplate("templates/arrow.json").IsLive());
    // Two copies with two probes each; the template's own two probes add nothing.
    EXPECT_EQ(Probe::awakeCount, 4);
}

TEST_F(InstantiateTest, ACopyOfAComponentIsTheCopiedObjectsComponent) {
    GameObject& original = MakeOriginal();
    Pinger& pinger = *original.transform().GetChild(0)->gameObject().GetComponent<Pinger>();
    // Copies the whole object that owns the component and returns the matching component of the
    // copy. The copy starts at that object and not at the root above it, hence "Child(Clone)". The
    // quaternion is given w first, so this is no rotation.
    Pinger* copy = Instantiate(pinger, glm::vec3(0), glm::quat(1, 0, 0, 0));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, &pinger);
    EXPECT_EQ(copy->m_Answer, 11);
    EXPECT_EQ(copy->gameObject().name(), "Child(Clone)");
}

TEST_F(InstantiateTest, AFailedCopyLeavesNothingInTheScene) {
    GameObject& original = MakeOriginal();
    // Put on the child, so that the failure lies below the root and a partly made copy would show
    // in the object count.
    original.transform().GetChild(0)->gameObject().AddComponent<Unregistered>();
    // Both counts are taken after the setup, so any change comes from the two failed copies.
    std::size_t objects = engine.activeScene().objects().size();
    int woken = Probe::awakeCount;

    EXPECT_EQ(Instantiate(original), nullptr);
    EXPECT_EQ(Instantiate("templates/missing.json"), nullptr);
    EXPECT_EQ(engine.activeScene().objects().size(), objects);
    EXPECT_EQ(Probe::awakeCount, woken);
    EXPECT_EQ(log.Lines(engine::LogType::Error),
              (std::vector<std::string>{"Instantiate failed: cannot copy 'Child': its component Unregistered is not a registered type",
                                        "Instantiate failed: templates/missing.json: file not found"}));
}

TEST_F(InstantiateTest, ATemplateCannotContainACopyOfItself) {
    // Object "b" asks for the very file it stands in. Without a check for this, loading would
    // never end.
    Write("templates/loop.json", R"({"objects": [{"id": "a", "name": "A"}, {"id": "b", "parent": "a", "template": "templates/loop.json"}]})");
    EXPECT_EQ(Instantiate("templates/loop.json"), nullptr);
    // One line although the failure happens inside a nested load; the check also guards the [0]
    // below.
    ASSERT_EQ(log.Lines(engine::LogType::Error).size(), 1u);
    EXPECT_NE(log.Lines(engine::LogType::Error)[0].find("templates/loop.json: the template refers to itself"), std::string::npos);
}

TEST_F(InstantiateTest, ACopyMadeMidFrameStartsBeforeItsFirstUpdate) {
    struct Spawner : engine::Component {
        const GameObject* original = nullptr;
        GameObject* made = nullptr;
        void Update() override {
            // Copies once: without the test on made, every further Update would add another tree.
            if (!made) made = Instantiate(*original);
        }
    };
    GameObject& original = MakeOriginal();
    auto& spawner = engine.CreateObject("Spawner").AddComponent<Spawner>();
    spawner.original = &original;
    // The first Step makes the copy from inside an Update; after the second it must have been
    // started.
    engine.Step();
    ASSERT_NE(spawner.made, nullptr);
    engine.Step();
    EXPECT_TRUE(spawner.made->GetComponent<Probe>()->HasStarted());
}
