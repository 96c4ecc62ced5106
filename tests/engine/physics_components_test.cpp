// Collider components in a running engine: registration, following transforms and layers,
// the Physics queries, and trigger messages after each fixed step.
#include "core_util.h"

#include "engine/content/EngineTypes.h"
#include "engine/content/SceneFile.h"
#include "engine/core/Errors.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsScene.h"
#include "engine/physics/SphereCollider.h"

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

using namespace engine;
using ::testing::Contains;
using ::testing::ElementsAre;

namespace {

// Query masks hold one bit per layer. Tiles is layer 6, so this is 64.
const int kTiles = 1 << Layers::Tiles;
const glm::vec3 kDown(0, -1, 0);

// Writes the trigger messages it receives (and, when asked, its loop calls) to the journal.
class ContactRecorder : public Component {
public:
    // Keeps a reference, so the journal must outlive the component. Loop calls are off by default,
    // which lets tests compare the whole journal with trigger messages alone.
    ContactRecorder(Journal& j, bool loopCalls = false) : m_journal(j), m_loopCalls(loopCalls) {}

protected:
    // The receiver is written first and the other object second: "zone enter hero" is the zone's
    // recorder speaking.
    void OnTriggerEnter(Collider& other) override { m_journal.Add(name() + " enter " + other.name()); }
    void OnTriggerExit(Collider& other) override { m_journal.Add(name() + " exit " + other.name()); }
    void FixedUpdate() override {
        if (m_loopCalls) m_journal.Add(name() + " FixedUpdate");
    }
    void Update() override {
        if (m_loopCalls) m_journal.Add(name() + " Update");
    }

private:
    Journal& m_journal;
    bool m_loopCalls;
};

// Helpers that build the three kinds of object the tests combine: solid tiles, trigger zones and a
// small solid hero. Zones and heroes carry a recorder, so both sides of a contact show up in the
// journal.
class PhysicsComponents : public CoreTest {
protected:
    // Tests count on this: a single Step() has to run FixedUpdate and the trigger step once.
    PhysicsComponents() { engine.SetFrameLength(0.02f); }   // one fixed step a frame

    // The position is local, so with a parent it is relative to that parent. The default box is
    // one unit wide and reaches 0.5 to each side of it.
    GameObject& TileAt(glm::vec3 p, Transform* parent = nullptr) {
        GameObject& go = engine.CreateObject("tile", parent);
        go.SetLayer(Layers::Tiles);
        go.transform().SetLocalPosition(p);
        go.AddComponent<BoxCollider>();
        return go;
    }
    GameObject& Zone(glm::vec3 p, glm::vec3 size = glm::vec3(1.0f)) {
        GameObject& go = engine.CreateObject("zone");
        go.transform().SetPosition(p);
        auto& box = go.AddComponent<BoxCollider>();
        box.SetIsTrigger(true);
        box.SetSize(size);
        go.AddComponent<ContactRecorder>(j);
        return go;
    }
    // Radius 0.25 matters to the tests that move him: at x 0.6 he reaches in to 0.35, past a unit
    // zone's face at 0.5. His collider is solid, so in a zone and hero pair only the zone is a
    // trigger.
    GameObject& Hero(glm::vec3 p) {
        GameObject& go = engine.CreateObject("hero");
        go.transform().SetPosition(p);
        go.AddComponent<SphereCollider>().SetRadius(0.25f);
        go.AddComponent<ContactRecorder>(j);
        return go;
    }
};

}  // namespace

TEST_F(PhysicsComponents, RaycastReportsTheColliderItsTransformAndTheContact) {
    GameObject& tile = TileAt({2, 0, 5});
    // The ray falls from y 3 to the top face at 0.5, a distance of 2.5. These values are exact in
    // binary, so the checks can use plain equality.
    auto hit = Physics::Raycast({2, 3, 5}, kDown, Physics::Infinity, kTiles);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, tile.GetComponent<BoxCollider>());
    EXPECT_EQ(hit->transform, &tile.transform());
    EXPECT_EQ(hit->point, glm::vec3(2, 0.5f, 5));
    EXPECT_EQ(hit->normal, glm::vec3(0, 1, 0));
    EXPECT_EQ(hit->distance, 2.5f);
    // From the tile's own centre the tile is not found.
    EXPECT_FALSE(Physics::Raycast({2, 0, 5}, kDown, 10.0f, kTiles));
}

TEST_F(PhysicsComponents, ColliderFollowsParentMovesTurnsAndScale) {
    GameObject& platform = engine.CreateObject("platform");
    GameObject& tile = TileAt({2, 0, 0}, &platform.transform());
    // Drops a ray from 3 above the point and accepts only a hit that names the tile's own
    // transform, not its parent's.
    auto standsAt = [&](glm::vec3 p) {
        auto hit = Physics::Raycast(p + glm::vec3(0, 3, 0), kDown, 10.0f, kTiles);
        return hit && hit->transform == &tile.transform();
    };
    EXPECT_TRUE(standsAt({2, 0, 0}));
    // Only the parent moves, and no frame runs before the query, so the collider has to be up to
    // date as soon as the query asks.
    platform.transform().SetPosition({0, 0, 5});
    EXPECT_TRUE(standsAt({2, 0, 5}));
    EXPECT_FALSE(standsAt({2, 0, 0}));
    platform.transform().SetEulerAngles({0, 90, 0});   // (2, 0, 0) turns to (0, 0, -2)
    // The turned offset (0, 0, -2) is added to the platform's (0, 0, 5).
    EXPECT_TRUE(standsAt({0, 0, 3}));
    EXPECT_FALSE(standsAt({2, 0, 5}));
    // Clears the turn first (glm takes w first, so this is the identity), which makes the scale
    // below stretch along world x.
    platform.transform().SetPositionAndRotation({0, 0, 0}, glm::quat(1, 0, 0, 0));
    platform.transform().SetLocalScale({2, 1, 1});   // the tile now spans x 3..5
    EXPECT_TRUE(standsAt({3.1f, 0, 0}));
    EXPECT_TRUE(standsAt({4.9f, 0, 0}));
    EXPECT_FALSE(standsAt({2.9f, 0, 0}));
}

TEST_F(PhysicsComponents, LayerChangesAreFollowed) {
    GameObject& go = engine.CreateObject("crate");
    go.AddComponent<BoxCollider>();   // on "Default" until moved
    EXPECT_FALSE(Physics::Raycast({0, 3, 0}, kDown, 10.0f, kTiles));
    go.SetLayer(LayerMask::NameToLayer("Tiles"));
    EXPECT_TRUE(Physics::Raycast({0, 3, 0}, kDown, 10.0f, kTiles));
    go.SetLayer(Layers::IgnoreRaycast);
    // With no mask given, a raycast uses the default layers, which leave out Ignore Raycast. The
    // overlap below still finds the crate, so it was skipped and not lost.
    EXPECT_FALSE(Physics::Raycast({0, 3, 0}, kDown));
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 0.1f).size(), 1u);   // every layer
}

TEST_F(PhysicsComponents, DisabledColliderIsPassedAndReturnsWhereItNowIs) {
    GameObject& tile = TileAt({0, 0, 0});
    auto& box = *tile.GetComponent<BoxCollider>();
    box.SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast({0, 3, 0}, kDown, 10.0f, kTiles));
    tile.transform().SetPosition({4, 0, 0});   // moved while off
    box.SetEnabled(true);
    // The old place must be empty: switching on has to use the present transform, not the shape
    // from before the collider was switched off.
    EXPECT_FALSE(Physics::Raycast({0, 3, 0}, kDown, 10.0f, kTiles));
    EXPECT_TRUE(Physics::Raycast({4, 3, 0}, kDown, 10.0f, kTiles));
    // Deactivating the whole object hides the collider at once, with no step in between, just as
    // disabling the component does.
    tile.SetActive(false);
    EXPECT_FALSE(Physics::Raycast({4, 3, 0}, kDown, 10.0f, kTiles));
    tile.SetActive(true);
    EXPECT_TRUE(Physics::Raycast({4, 3, 0}, kDown, 10.0f, kTiles));
    // Destroy only marks the object; the step that follows carries it out.
    Destroy(&tile);
    engine.Step();
    EXPECT_FALSE(Physics::Raycast({4, 3, 0}, kDown, 10.0f, kTiles));
}

TEST_F(PhysicsComponents, AllHitsSphereCastAndOverlapNameTheirColliders) {
    GameObject& a = TileAt({1, 0, 0});
    GameObject& b = TileAt({2, 0, 0});
    GameObject& ball = engine.CreateObject("ball");
    ball.transform().SetPosition({4, 0, 0});
    auto& sphere = ball.AddComponent<SphereCollider>();
    sphere.SetIsTrigger(true);

    // The near faces lie at x 0.5 and 1.5 and the ball's surface at 3.5, so the order of the
    // results is fixed by distance.
    auto all = Physics::RaycastAll(Ray{{0, 0, 0}, {1, 0, 0}}, 10.0f);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].transform, &a.transform());
    EXPECT_EQ(all[1].transform, &b.transform());
    EXPECT_EQ(all[2].collider, &sphere);
    Physics::SetQueriesHitTriggers(false);
    EXPECT_EQ(Physics::RaycastAll({0, 0, 0}, {1, 0, 0}, 10.0f).size(), 2u);
    // Put back because the overlap at the end of this test expects to find the trigger sphere.
    Physics::SetQueriesHitTriggers(true);

    auto cast = Physics::SphereCast({-3, 0.3f, 0}, 0.1f, {1, 0, 0}, 10.0f, kTiles);
    ASSERT_TRUE(cast);
    EXPECT_EQ(cast->transform, &a.transform());
    // The sphere's centre stops 0.1 short of the face at x 0.5, so it travels from -3 to 0.4.
    EXPECT_NEAR(cast->distance, 3.4f, 1e-5f);
    // The centres are 0.9 apart and the radii add up to 1, so the two spheres overlap.
    EXPECT_THAT(Physics::OverlapSphere({4, 0.9f, 0}, 0.5f), ElementsAre(&sphere));
}

TEST_F(PhysicsComponents, ShapesFollowScaleAndAxis) {
    GameObject& go = engine.CreateObject("shapes");
    go.transform().SetLocalScale({2, 1, 3});
    go.transform().SetPosition({1, 0, 0});
    auto& sphere = go.AddComponent<SphereCollider>();
    sphere.SetCenter({0, 1, 0});
    auto s = std::get<SphereShape>(sphere.WorldShape());
    // The local centre (0, 1, 0) is scaled by 1 in y and then moved by the object's position (1,
    // 0, 0).
    EXPECT_EQ(s.center, glm::vec3(1, 1, 0));
    EXPECT_EQ(s.radius, 1.5f);   // the largest axis

    auto& capsule = go.AddComponent<CapsuleCollider>();
    capsule.SetDirection(0);
    capsule.SetHeight(4);
    auto c = std::get<CapsuleShape>(capsule.WorldShape());
    EXPECT_EQ(c.radius, 1.5f);   // 0.5 by the larger of y and z
    EXPECT_EQ(c.a, glm::vec3(1 - 2.5f, 0, 0));   // half of 4 * 2, less the radius
    EXPECT_EQ(c.b, glm::vec3(1 + 2.5f, 0, 0));
    // Half the scaled height is 1, less than the radius of 1.5. The segment shrinks to a point
    // instead of turning inside out, so both ends are equal.
    capsule.SetHeight(1);   // shorter than it is wide: a sphere
    c = std::get<CapsuleShape>(capsule.WorldShape());
    EXPECT_EQ(c.a, c.b);
    EXPECT_THROW(capsule.SetDirection(3), ArgumentOutOfRange);
    // The rejected value must leave the earlier direction in place.
    EXPECT_EQ(capsule.direction(), 0);
}

TEST_F(PhysicsComponents, TriggerMessagesReachBothObjectsBetweenFixedUpdateAndUpdate) {
    GameObject& zone = Zone({0, 0, 0});
    zone.GetComponent<ContactRecorder>()->SetEnabled(false);   // told all the same
    // A second recorder on the same object, this one with loop calls. Each zone message therefore
    // appears twice below, once per recorder, while the loop lines appear once.
    zone.AddComponent<ContactRecorder>(j, true);
    GameObject& hero = Hero({3, 0, 0});
    // Lets the first frames pass, then clears the journal, so only the effects of the move are
    // compared.
    engine.StepFrames(3);
    j.lines.clear();

    hero.transform().SetPosition({0.6f, 0, 0});   // reaching in
    EXPECT_TRUE(j.lines.empty());                  // nothing before the fixed step
    engine.Step();
    // Checks the exact sequence: FixedUpdate, then the messages to the trigger's object, then
    // those to the body's, then Update.
    EXPECT_THAT(j.lines, ElementsAre("zone FixedUpdate", "zone enter hero", "zone enter hero", "hero enter zone",
                                     "zone Update"));
    j.lines.clear();
    engine.StepFrames(3);
    // Shows that fixed steps did run, which gives the next check its meaning: a body that stays
    // inside is not reported as entering again.
    EXPECT_THAT(j.lines, Contains("zone FixedUpdate"));
    EXPECT_THAT(j.lines, ::testing::Not(Contains("zone enter hero")));

    hero.transform().SetPosition({3, 0, 0});
    j.lines.clear();
    engine.Step();
    EXPECT_THAT(j.lines, ElementsAre("zone FixedUpdate", "zone exit hero", "zone exit hero", "hero exit zone",
                                     "zone Update"));
}

TEST_F(PhysicsComponents, TriggerSwitchedOnAroundTheHeroReportsHimEntering) {
    Hero({0, 0, 0});
    GameObject& zone = engine.CreateObject("zone");
    // Switched off before the collider and recorder are added, so neither is active while the hero
    // already stands there.
    zone.SetActive(false);
    zone.AddComponent<BoxCollider>().SetIsTrigger(true);
    zone.AddComponent<ContactRecorder>(j);
    engine.StepFrames(3);
    EXPECT_TRUE(j.lines.empty());
    zone.SetActive(true);
    // Nobody has moved. The pair counts as new because the zone's collider has only now come on.
    engine.Step();
    EXPECT_THAT(j.lines, ElementsAre("zone enter hero", "hero enter zone"));
}

TEST_F(PhysicsComponents, DeactivatedBodyLeavesAtTheNextFixedStep) {
    Zone({0, 0, 0});
    GameObject& hero = Hero({0, 0, 0});
    engine.Step();
    j.lines.clear();
    hero.SetActive(false);
    // Deactivating sends nothing by itself; the exit comes out of the next fixed step.
    EXPECT_TRUE(j.lines.empty());
    engine.Step();
    // The hero's own recorder is inactive with him, and is told too.
    EXPECT_THAT(j.lines, ElementsAre("zone exit hero", "hero exit zone"));
}

TEST_F(PhysicsComponents, DestroyedBodyLeavesWhenItIsDestroyed) {
    Zone({0, 0, 0});
    GameObject& hero = Hero({0, 0, 0});
    engine.Step();
    j.lines.clear();
    Destroy(&hero);
    engine.Step();   // the fixed step still sees him; the end of the frame takes him away
    EXPECT_THAT(j.lines, Contains("zone exit hero"));
    j.lines.clear();
    // Further frames must stay silent: the exit is told once, and no message names the destroyed
    // hero later.
    engine.StepFrames(3);
    EXPECT_TRUE(j.lines.empty());
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 0.1f).size(), 1u);   // the zone alone
}

TEST_F(PhysicsComponents, TriggerStepSitsInTheFixedStepAfterFixedUpdate) {
    TileAt({0, 0, 0});
    auto loop = engine.GetPlayerLoop();
    auto* physics = PlayerLoop::Find(loop, TypeId::Of<PlayerLoop::FixedUpdate::PhysicsFixedUpdate>());
    // Both assertions have to stop the test here, since the last line dereferences the pointer and
    // the list.
    ASSERT_NE(physics, nullptr);
    ASSERT_TRUE(physics->subSystemList);
    // Being last in the list puts the trigger step after everything else in the physics part of
    // the fixed step.
    EXPECT_EQ(physics->subSystemList->back().type, TypeId::Of<PhysicsScene::TriggerStep>());
}

TEST_F(PhysicsComponents, CollidersAreAuthoredInSceneFiles) {
    // The document names its components by type string, so the types are registered before the
    // scene is built.
    RegisterEngineTypes();
    const Json document = Json::parse(R"({"objects": [
        {"id": "floor", "layer": "Tiles", "transform": {"position": [0, 0, 0], "scale": [3, 1, 1]},
         "components": [{"type": "BoxCollider", "fields": {"m_Size": [1, 1, 2]}}]},
        {"id": "zone", "components": [{"type": "SphereCollider",
                                       "fields": {"m_IsTrigger": true, "m_Center": [0, 2, 0], "m_Radius": 0.25}}]},
        {"id": "post", "transform": {"position": [0, 5, 0]},
         "components": [{"type": "CapsuleCollider", "fields": {"m_Direction": 0, "m_Height": 3, "m_Radius": 0.5}}]}
    ]})");
    ASSERT_TRUE(engine.LoadScene(SceneEntry{"test", "", [&](Scene& s) { BuildSceneDocument(s, document, "test.json"); }}));

    // Scale 3 with size 1 reaches 1.5 in x, and scale 1 with size 2 reaches 1 in z. The ray at
    // (1.4, 0.9) lands only if both the scale and the field were applied.
    auto floor = Physics::Raycast({1.4f, 3, 0.9f}, kDown, 10.0f, kTiles);   // 3 wide, 2 deep
    ASSERT_TRUE(floor);
    EXPECT_EQ(floor->collider->name(), "floor");
    auto zone = Physics::OverlapSphere({0, 2, 0}, 0.1f);
    ASSERT_EQ(zone.size(), 1u);
    EXPECT_TRUE(zone[0]->isTrigger());
    EXPECT_TRUE(Physics::Raycast({1.4f, 7, 0}, kDown, 10.0f));    // the post lies along x
    // The post is 3 long including its caps, so it ends at x 1.5, as the floor does. A ray at 1.6
    // passes both.
    EXPECT_FALSE(Physics::Raycast({1.6f, 7, 0}, kDown, 10.0f));
}
