/*
 * Checks when the engine calls components and when objects, scenes and references come and go.
 * Small components record their calls in a shared journal or in counters; a test sets up objects
 * or a build list, advances the engine with Step, then compares the journal, the log and the
 * lookups. Much of it turns on what happens at once and what waits: Awake runs on creation, Start
 * on a later pass, destruction at the end of the frame, and a load asked for during a frame at the
 * next one.
 */
#include "core_util.h"

#include "engine/core/Find.h"
#include "engine/time/Time.h"

using namespace engine;

namespace {

// The journal is held by reference and must outlive the component. Only the first Update is
// journalled, so tests can step many frames and still compare whole line lists.
class LifecycleProbe : public Component {
public:
    LifecycleProbe(Journal& j, std::string id) : m_journal(j), m_id(std::move(id)) {}
    int updates = 0;
    int fixedUpdates = 0;

protected:
    void Awake() override { m_journal.Add(m_id + ".Awake"); }
    void OnEnable() override { m_journal.Add(m_id + ".OnEnable"); }
    void Start() override { m_journal.Add(m_id + ".Start"); }
    // Counted but not journalled, since the number of fixed steps that fall in a frame would
    // otherwise change the expected lists.
    void FixedUpdate() override { ++fixedUpdates; }
    void Update() override {
        if (updates++ == 0) m_journal.Add(m_id + ".Update");
    }
    void OnDisable() override { m_journal.Add(m_id + ".OnDisable"); }
    void OnDestroy() override { m_journal.Add(m_id + ".OnDestroy"); }

private:
    Journal& m_journal;
    std::string m_id;
};

// Makes another object from its own Update.
class Spawner : public Component {
public:
    Spawner(Journal& j) : m_journal(j) {}

protected:
    void Update() override {
        if (m_done) return;
        m_done = true;
        // The object goes live within this call: its Awake and OnEnable lines land before
        // "spawned" is added.
        NewObject("spawned").AddComponent<LifecycleProbe>(m_journal, "S");
        m_journal.Add("spawned");
    }

private:
    Journal& m_journal;
    bool m_done = false;
};

}  // namespace

TEST_F(CoreTest, SceneLoadCallsAwakeEnableForAllThenStartBeforeFirstUpdate) {
    engine.SetBuildList({SceneEntry{"Level", "", [&](Scene& s) {
        s.CreateObject("a").AddComponent<LifecycleProbe>(j, "A");
        // A scene being built is not live: nothing is called until every object exists.
        j.Add("built");
        s.CreateObject("b").AddComponent<LifecycleProbe>(j, "B");
    }}});
    // Only queues the load: the builder does not run until the next Step, so the journal is still
    // empty.
    auto op = engine.LoadSceneAsync(0);
    EXPECT_FALSE(op->isDone());
    EXPECT_TRUE(j.lines.empty());
    engine.Step();
    EXPECT_TRUE(op->isDone());
    EXPECT_TRUE(op->succeeded());
    EXPECT_EQ(engine.activeSceneBuildIndex(), 0);
    // Awake and OnEnable run as a pair for each object in creation order, then both Starts, then
    // both Updates. "built" comes first although it is added after A's component, as the calls
    // wait for the whole scene.
    EXPECT_EQ(j.lines, (std::vector<std::string>{"built", "A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable",
                                                 "A.Start", "B.Start", "A.Update", "B.Update"}));
}

TEST_F(CoreTest, ObjectCreatedMidFrameIsAwakeAtOnceAndStartsBeforeItsFirstUpdate) {
    engine.CreateObject("spawner").AddComponent<Spawner>(j);
    engine.Step();
    EXPECT_EQ(j.lines, (std::vector<std::string>{"S.Awake", "S.OnEnable", "spawned"}));
    engine.Step();
    EXPECT_EQ(j.lines, (std::vector<std::string>{"S.Awake", "S.OnEnable", "spawned", "S.Start", "S.Update"}));
}

TEST_F(CoreTest, DeactivationDisablesChildrenAndInactiveObjectsAwakeOnlyWhenActivated) {
    auto& parent = engine.CreateObject("parent");
    auto& child = engine.CreateObject("child", &parent.transform());
    parent.SetActive(false);
    // Added while its parent is inactive, so Awake and OnEnable are held back until the parent is
    // activated.
    child.AddComponent<LifecycleProbe>(j, "C");
    EXPECT_TRUE(j.lines.empty());
    parent.SetActive(true);
    EXPECT_EQ(j.lines, (std::vector<std::string>{"C.Awake", "C.OnEnable"}));
    parent.SetActive(false);
    EXPECT_EQ(j.lines.back(), "C.OnDisable");
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_TRUE(child.activeSelf());
}

TEST_F(CoreTest, DestroyIsDeferredToTheEndOfTheFrameAndEmptiesReferences) {
    auto& go = engine.CreateObject("doomed");
    auto& probe = go.AddComponent<LifecycleProbe>(j, "D");
    auto& child = engine.CreateObject("child", &go.transform());
    Ref<GameObject> ref(&go);
    Ref<LifecycleProbe> probeRef(&probe);
    Ref<GameObject> childRef(&child);
    engine.Destroy(&go);
    EXPECT_TRUE(ref);   // still there until the frame ends
    EXPECT_TRUE(go.IsBeingDestroyed());
    engine.Step();
    EXPECT_FALSE(ref);
    EXPECT_FALSE(probeRef);
    EXPECT_FALSE(childRef);
    // The reference turns false once its target is gone but IsSet stays true, so it still shows
    // that something had been assigned.
    EXPECT_TRUE(ref.IsSet());
    EXPECT_EQ(j.lines.back(), "D.OnDestroy");
    EXPECT_EQ(j.lines[j.lines.size() - 2], "D.OnDisable");
}

TEST_F(CoreTest, DelayedDestroyWaitsScaledTime) {
    auto& go = engine.CreateObject("later");
    Ref<GameObject> ref(&go);
    Time::SetTimeScale(2.0f);
    // Waits 1.0 s of game time at scale 2: the first step reaches 0.9 s, so the object stays; the
    // next adds 0.2 s, making 1.1 s, and it goes.
    engine.Destroy(&go, 1.0f);
    engine.StepSeconds(0.45f);   // 0.9 s of game time
    EXPECT_TRUE(ref);
    engine.StepSeconds(0.1f);
    EXPECT_FALSE(ref);
}

TEST_F(CoreTest, DestroyingAComponentLeavesItsObject) {
    auto& go = engine.CreateObject("host");
    auto& probe = go.AddComponent<LifecycleProbe>(j, "P");
    engine.Destroy(&probe);
    engine.Step();
    EXPECT_EQ(go.GetComponent<LifecycleProbe>(), nullptr);
    EXPECT_EQ(j.lines.back(), "P.OnDestroy");
}

TEST_F(CoreTest, DisabledComponentGetsNoUpdate) {
    auto& probe = engine.CreateObject("p").AddComponent<LifecycleProbe>(j, "P");
    engine.Step();
    probe.SetEnabled(false);
    engine.StepFrames(3);
    EXPECT_EQ(probe.updates, 1);
    EXPECT_EQ(j.lines.back(), "P.OnDisable");
}

TEST_F(CoreTest, PersistentObjectsSurviveSceneLoads) {
    engine.SetBuildList({SceneEntry{"A", "", [](Scene& s) { s.CreateObject("inA"); }},
                         SceneEntry{"B", "", [](Scene& s) { s.CreateObject("inB"); }}});
    ASSERT_TRUE(engine.LoadScene(0));
    auto& keeper = engine.CreateObject("keeper");
    engine.CreateObject("keeperChild", &keeper.transform());
    // Marking the parent carries its child along, so both are found after scene B replaces A.
    engine.DontDestroyOnLoad(keeper);
    Ref<GameObject> inA(FindObjectByName("inA"));
    ASSERT_TRUE(engine.LoadScene(1));
    EXPECT_FALSE(inA);
    EXPECT_NE(FindObjectByName("keeper"), nullptr);
    EXPECT_NE(FindObjectByName("keeperChild"), nullptr);
    EXPECT_NE(FindObjectByName("inB"), nullptr);
    EXPECT_EQ(engine.activeSceneBuildIndex(), 1);
}

TEST_F(CoreTest, FailedSceneLoadKeepsThePreviousScene) {
    engine.SetBuildList({SceneEntry{"Good", "", [](Scene& s) { s.CreateObject("good"); }},
                         SceneEntry{"Bad", "", [](Scene& s) {
                             // Created before the throw to show that a half-built scene is thrown
                             // away whole.
                             s.CreateObject("half");
                             throw std::runtime_error("bad.json: object 3: unknown component 'Nope'");
                         }}});
    ASSERT_TRUE(engine.LoadScene(0));
    // At once: the error comes back as a value and nothing is logged.
    auto now = engine.LoadScene(1);
    ASSERT_FALSE(now);
    EXPECT_EQ(now.error().reason, "bad.json: object 3: unknown component 'Nope'");
    EXPECT_TRUE(log.Lines(LogType::Error).empty());
    // On a later frame nobody waits on the call: the engine logs it once, the operation keeps it.
    auto op = engine.LoadSceneAsync(1);
    engine.Step();
    EXPECT_TRUE(op->isDone());
    EXPECT_FALSE(op->succeeded());
    EXPECT_TRUE(op->failed());
    EXPECT_EQ(op->error(), now.error());
    EXPECT_EQ(engine.activeSceneBuildIndex(), 0);
    EXPECT_NE(FindObjectByName("good"), nullptr);
    EXPECT_EQ(FindObjectByName("half"), nullptr);
    // One line for two failures: the immediate load returned its error without logging.
    EXPECT_EQ(log.Lines(LogType::Error),
              (std::vector<std::string>{"Scene 'Bad' failed to load: bad.json: object 3: unknown component 'Nope'"}));
}

namespace {
// Asks for a scene load from its Update, as game code does, and keeps what the call said.
class Loader : public Component {
public:
    explicit Loader(SceneEntry entry) : m_entry(std::move(entry)) {}
    // Empty until the first Update, which makes the load request happen once even if the component
    // lives on for more frames.
    std::optional<Result<SceneLoadState>> said;

protected:
    void Update() override {
        if (!said) said = Engine::Current().LoadScene(m_entry);
    }

private:
    SceneEntry m_entry;
};
}  // namespace

TEST_F(CoreTest, ALoadAskedForInsideAFrameIsPendingAndRunsAtTheNextFrame) {
    const SceneEntry next{"Next", "", [](Scene& s) { s.CreateObject("next"); }};
    // The path in the second field is put before the builder's message, giving "broken.json: no
    // good".
    const SceneEntry broken{"Broken", "broken.json", [](Scene&) { throw std::runtime_error("no good"); }};
    // The order matters: the broken entry goes second and expects the scene "Next" left by the
    // first pass.
    for (const SceneEntry* entry : {&next, &broken}) {
        SCOPED_TRACE(entry->name);
        log.Clear();
        auto& loader = engine.CreateObject("loader").AddComponent<Loader>(*entry);
        // A successful load destroys the loader along with its scene, so the test looks at it
        // through a Ref, which turns false instead of dangling.
        Ref<Loader> held(&loader);
        engine.Step();   // Update asks
        ASSERT_TRUE(held && held->said);
        ASSERT_TRUE(*held->said) << "a pending load is not a failure";
        EXPECT_EQ(**held->said, SceneLoadState::Pending);
        EXPECT_EQ(engine.activeScene().name(), entry == &next ? "Untitled" : "Next") << "not swapped under the running frame";
        engine.Step();
        if (entry == &next) {
            EXPECT_NE(FindObjectByName("next"), nullptr);
            EXPECT_FALSE(held) << "the old scene went with the load";
            EXPECT_TRUE(log.Lines(LogType::Error).empty());
        } else {
            EXPECT_TRUE(held) << "a failed load leaves the scene";
            EXPECT_EQ(log.Lines(LogType::Error), (std::vector<std::string>{"Scene 'Broken' failed to load: broken.json: no good"}));
            Destroy(&held->gameObject());
            engine.Step();
        }
    }
}

TEST_F(CoreTest, ABuildIndexOutsideTheListFailsBothWays) {
    engine.SetBuildList({SceneEntry{"Only", "", [](Scene& s) { s.CreateObject("only"); }}});
    // With one entry the only valid index is 0; these are the nearest values on each side.
    for (int index : {-1, 1}) {
        auto now = engine.LoadScene(index);
        ASSERT_FALSE(now);
        EXPECT_EQ(now.error().reason,
                  fmt::format("Scene with build index {} couldn't be loaded because it is not in the build list", index));
        auto op = engine.LoadSceneAsync(index);
        // Already failed with no Step in between, unlike a builder that throws, which fails when
        // the frame runs it.
        EXPECT_TRUE(op->failed());
        EXPECT_EQ(op->error(), now.error());
    }
    EXPECT_EQ(log.Lines(LogType::Error).size(), 2u) << "only the asynchronous requests are logged";
}

TEST_F(CoreTest, LookupsByTypeTagAndHierarchy) {
    auto& root = engine.CreateObject("root");
    auto& mid = engine.CreateObject("mid", &root.transform());
    auto& leaf = engine.CreateObject("leaf", &mid.transform());
    auto& probe = leaf.AddComponent<LifecycleProbe>(j, "L");
    mid.SetTag("Player");
    EXPECT_EQ(root.GetComponentInChildren<LifecycleProbe>(), &probe);
    EXPECT_EQ(leaf.GetComponentInParent<LifecycleProbe>(), &probe);
    EXPECT_EQ(FindWithTag("Player"), &mid);
    EXPECT_EQ(FindObjectOfType<LifecycleProbe>(), &probe);
    // Switching off mid also hides leaf below it. Searches by type then skip the probe unless
    // passed true, and the tag search no longer finds mid, while the path lookup at the end still
    // reaches leaf.
    mid.SetActive(false);
    EXPECT_EQ(root.GetComponentInChildren<LifecycleProbe>(), nullptr);
    EXPECT_EQ(root.GetComponentInChildren<LifecycleProbe>(true), &probe);
    EXPECT_EQ(FindObjectOfType<LifecycleProbe>(), nullptr);
    EXPECT_EQ(FindObjectOfType<LifecycleProbe>(true), &probe);
    EXPECT_EQ(FindWithTag("Player"), nullptr);
    EXPECT_EQ(root.transform().Find("mid/leaf"), &leaf.transform());
}

// Tag searches read an index kept as tags change and objects move or go: the active scene
// first, then the persistent one, each in scene order.
TEST_F(CoreTest, TagSearchesFollowRetaggingPersistenceAndDestruction) {
    auto& a = engine.CreateObject("a");
    auto& b = engine.CreateObject("b");
    auto& c = engine.CreateObject("c");
    c.SetTag("Enemy");
    a.SetTag("Enemy");
    // c was tagged first, yet a comes first: results follow scene order, not the order of tagging.
    EXPECT_EQ(FindGameObjectsWithTag("Enemy"), (std::vector<GameObject*>{&a, &c}));
    engine.DontDestroyOnLoad(a);
    b.SetTag("Enemy");
    EXPECT_EQ(FindGameObjectsWithTag("Enemy"), (std::vector<GameObject*>{&b, &c, &a}));
    b.SetTag("Player");
    EXPECT_EQ(FindWithTag("Enemy"), &c);
    EXPECT_EQ(FindWithTag("Player"), &b);
    // Destroy only marks c until the Step below, but the tag search must skip it from this moment.
    engine.Destroy(&c);
    EXPECT_EQ(FindWithTag("Enemy"), &a) << "an object being destroyed is not found";
    engine.Step();
    EXPECT_EQ(FindGameObjectsWithTag("Enemy"), (std::vector<GameObject*>{&a}));
    // At this point a is tagged Enemy, b is tagged Player and c is gone, so the default tag has no
    // holder until plain is made.
    EXPECT_EQ(FindGameObjectsWithTag("Untagged").size(), 0u);
    auto& plain = engine.CreateObject("plain");
    EXPECT_EQ(FindWithTag("Untagged"), &plain);
}

TEST_F(CoreTest, FirstSceneHookRunsOnceAfterTheSceneIsAwake) {
    // The hook list is the process's and keeps the hooks of earlier runs of this test: each
    // answers for its own run only.
    static int run = 0;
    // Static because the hook outlives this test and may be called again in a later run, when
    // captured locals would be gone.
    static int calls = 0;
    static bool sawObject = false;
    // Captured by value, so a hook from an earlier run holds a different number and returns. On
    // the second run the first hook holds 1 while run is 2.
    const int mine = ++run;
    calls = 0;
    sawObject = false;
    Engine::AfterFirstSceneLoad([mine] {
        if (mine != run) return;
        ++calls;
        sawObject = FindObjectByName("x") != nullptr;
    });
    engine.SetBuildList({SceneEntry{"A", "", [](Scene& s) { s.CreateObject("x"); }}});
    ASSERT_TRUE(engine.LoadScene(0));
    ASSERT_TRUE(engine.LoadScene(0));
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(sawObject);
}

namespace {
// Throws from whichever per-frame call it is told to.
class Thrower : public Component {
public:
    explicit Thrower(std::string where) : m_where(std::move(where)) {}
    int updates = 0;

protected:
    void Start() override { Throw("Start"); }
    void FixedUpdate() override { Throw("FixedUpdate"); }
    void Update() override {
        ++updates;
        Throw("Update");
    }
    void LateUpdate() override { Throw("LateUpdate"); }

private:
    void Throw(const std::string& where) {
        if (where == m_where) throw std::runtime_error("broken " + where);
    }
    std::string m_where;
};
}  // namespace

TEST_F(CoreTest, AComponentThatThrowsDuringAFrameIsLoggedByNameAndTheFrameGoesOn) {
    for (const char* where : {"Start", "FixedUpdate", "Update", "LateUpdate"}) {
        log.Clear();
        // The line break must come out as a backslash and an n in the log, so a name can't split
        // one message over two lines.
        auto& broken = engine.CreateObject(std::string("Broken\n") + where);   // a name from a file
        auto& thrower = broken.AddComponent<Thrower>(where);
        // Created after the thrower, so that its two updates show the frame carrying on past the
        // exception to later objects.
        auto& probe = engine.CreateObject("after").AddComponent<LifecycleProbe>(j, "P");
        engine.Step();
        engine.Step();
        EXPECT_EQ(probe.updates, 2) << where;
        EXPECT_EQ(thrower.updates, 2) << where;   // it keeps getting its calls
        auto errors = log.Lines(LogType::Error);
        ASSERT_FALSE(errors.empty()) << where;
        EXPECT_EQ(errors[0], fmt::format("Unhandled exception in {0} of Broken\\n{0} (Thrower): broken {0}", where));
        engine::Destroy(&broken);
        engine::Destroy(&probe.gameObject());
        // Lets the deferred destruction take effect before the next pass, which would otherwise
        // still have this thrower adding errors.
        engine.Step();
    }
}
