// The rendering model: per-renderer material copies, cameras and their rays, and what the
// collector puts into a frame.
#include "content_util.h"

#include "engine/content/Instantiate.h"
#include "engine/content/Resources.h"
#include "engine/content/SceneFile.h"
#include "engine/core/Find.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PointLight.h"
#include "engine/render/RenderCollector.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/Screen.h"
#include "engine/render/ShadowCaster.h"

#include <glm/gtc/epsilon.hpp>

using namespace content_test;
using engine::Camera;
using engine::GameObject;
using engine::Material;
using engine::MeshRenderer;

namespace {

// Compares component by component with an absolute tolerance, so eps has to suit the scale:
// tighter for directions, looser for pixel coordinates.
bool Near(glm::vec3 a, glm::vec3 b, float eps = 1e-5f) { return glm::all(glm::epsilonEqual(a, b, eps)); }

// Adds shortcuts for building renderers and collecting a frame. In these tests "engine." is the
// fixture's engine object and "engine::" the namespace; C++ skips objects when looking up a name
// before "::".
class RenderTest : public ContentTest {
protected:
    // Collects the current state into a new list at each call, so a test changes something and
    // calls again to see the effect. The collector is new each time too and carries no members
    // over from the last frame.
    engine::RenderList Frame() {
        engine::RenderList list;
        engine::RenderCollector().Collect(engine, list);
        return list;
    }
    // With no material given, the renderer is left without a shared one and draws plain white.
    MeshRenderer& Renderer(const char* name, Material* shared = nullptr) {
        auto& r = engine.CreateObject(name).AddComponent<MeshRenderer>();
        if (shared) r.SetSharedMaterial(shared);
        return r;
    }
};

}  // namespace

TEST_F(RenderTest, ChangingARenderersMaterialNeverChangesTheSharedOne) {
    Write("assets/materials/Stone.json", R"({"type": "Material", "fields": {"m_Color": [0.5, 0.5, 0.5, 1]}})");
    Material* stone = engine::Resources::Load<Material>("materials/Stone");
    ASSERT_NE(stone, nullptr);
    MeshRenderer& a = Renderer("A", stone);
    MeshRenderer& b = Renderer("B", stone);

    // The first call of material() gives the renderer its own copy, and the following calls edit
    // that same copy.
    a.material().SetColor({1, 0, 0, 1});
    a.material().EnableKeyword("_EMISSION");
    a.material().SetColor("_EmissionColor", {0, 1, 0, 1});
    a.material().SetFloat("_Glossiness", 0.25f);

    EXPECT_EQ(stone->color(), glm::vec4(0.5f, 0.5f, 0.5f, 1));
    EXPECT_FALSE(stone->IsKeywordEnabled("_EMISSION"));
    EXPECT_FALSE(stone->HasProperty("_EmissionColor"));
    EXPECT_EQ(a.sharedMaterial(), stone);
    EXPECT_NE(&a.material(), stone);
    EXPECT_EQ(&a.material(), &a.material());   // one copy per renderer
    EXPECT_EQ(a.material().GetFloat("_Glossiness"), 0.25f);
    // drawnMaterial() reads without making a copy, which the next line confirms. These checks must
    // come before b.material(), which does make one.
    EXPECT_EQ(b.drawnMaterial().color(), stone->color());
    EXPECT_FALSE(b.hasOwnMaterial());
    EXPECT_EQ(b.material().color(), stone->color());   // b's own copy starts from the shared one
    EXPECT_NE(&b.material(), &a.material());

    // Without a shared material the copy starts plain white.
    MeshRenderer& c = Renderer("C");
    EXPECT_EQ(c.sharedMaterial(), nullptr);
    // Tints C before D exists: if the plain white default were one object open to editing, D would
    // come out blue.
    c.material().SetColor({0, 0, 1, 1});
    EXPECT_EQ(Renderer("D").drawnMaterial().color(), glm::vec4(1));

    // Assigning another shared material drops the renderer's copy.
    a.SetSharedMaterial(stone);
    // The same shared material as before was assigned, and the copy is dropped all the same, so
    // this is the way to undo a renderer's own changes.
    EXPECT_FALSE(a.hasOwnMaterial());
    EXPECT_EQ(a.drawnMaterial().color(), stone->color());
}

TEST_F(RenderTest, KeywordsAndEmission) {
    Material m;
    m.SetColor("_EmissionColor", {0.2f, 0.4f, 0.6f, 1});
    EXPECT_EQ(m.emission(), glm::vec3(0));   // glow only while the keyword is on
    m.EnableKeyword("_EMISSION");
    // Enabled twice on purpose: keywords form a set, not a count, so one entry results and a
    // single disable turns it off.
    m.EnableKeyword("_EMISSION");
    EXPECT_EQ(m.shaderKeywords().size(), 1u);
    EXPECT_EQ(m.emission(), glm::vec3(0.2f, 0.4f, 0.6f));
    m.DisableKeyword("_EMISSION");
    EXPECT_FALSE(m.IsKeywordEnabled("_EMISSION"));
    EXPECT_EQ(m.emission(), glm::vec3(0));
    // The property "_Color" and color() are two ways to the same value.
    m.SetColor("_Color", {0, 1, 0, 1});
    EXPECT_EQ(m.color(), glm::vec4(0, 1, 0, 1));
    // An unset colour reads as all zeros, alpha included, rather than as an error or white.
    EXPECT_EQ(m.GetColor("_Unset"), glm::vec4(0));
}

TEST_F(RenderTest, ACopyOfALiveRendererShowsWhatTheOriginalShows) {
    Material shared;
    MeshRenderer& original = Renderer("Tinted", &shared);
    original.material().SetColor({0, 1, 0, 1});
    GameObject* copy = engine::Instantiate(original.gameObject());
    ASSERT_NE(copy, nullptr);
    MeshRenderer* r = copy->GetComponent<MeshRenderer>();
    // The copy points to the same shared material, while the original's own tint is duplicated, so
    // the two look alike.
    EXPECT_EQ(r->sharedMaterial(), &shared);
    EXPECT_EQ(r->drawnMaterial().color(), glm::vec4(0, 1, 0, 1));
    // Changes the copy after cloning; the original must stay green, so the two cannot share one
    // tinted material.
    r->material().SetColor({1, 1, 0, 1});
    EXPECT_EQ(original.material().color(), glm::vec4(0, 1, 0, 1));
}

TEST_F(RenderTest, ARayThroughTheScreenCentreIsTheCamerasForward) {
    engine.GetService<engine::Screen>().SetSize(800, 600);
    // Includes a roll of 15 degrees, which must not move the centre ray, and a pitch of 89, close
    // to straight down, where forward nearly lines up with the world's up axis.
    const glm::vec3 eulers[] = {{0, 0, 0}, {45, 0, 0}, {30, 135, 0}, {-20, 270, 15}, {89, 10, 0}};
    for (glm::vec3 e : eulers) {
        SCOPED_TRACE(testing::Message() << e.x << " " << e.y << " " << e.z);
        GameObject& go = engine.CreateObject("Cam");
        go.transform().SetPositionAndRotation({3, 8, -4}, engine::EulerToQuat(e));
        Camera& cam = go.AddComponent<Camera>();
        engine::Ray ray = cam.ScreenPointToRay({400, 300, 0});
        EXPECT_TRUE(Near(ray.direction, go.transform().forward()));
        // The ray starts on the near plane, not at the camera itself.
        EXPECT_TRUE(Near(ray.origin, go.transform().position() + go.transform().forward() * cam.nearClipPlane()));
    }
}

TEST_F(RenderTest, ScreenPixelsCountFromTheBottomLeft) {
    engine.GetService<engine::Screen>().SetSize(1000, 500);
    GameObject& go = engine.CreateObject("Cam");
    Camera& cam = go.AddComponent<Camera>();   // at the origin looking north (+z), east on the right
    // The angle is vertical. At 90 degrees the half height at depth 1 is tan(45) = 1, and the 1000
    // by 500 screen makes the half width 2.
    cam.SetFieldOfView(90.0f);
    // The top edge is 45 degrees up; the right edge, with aspect 2, is atan(2) to the east.
    EXPECT_TRUE(Near(cam.ScreenPointToRay({500, 500, 0}).direction, glm::normalize(glm::vec3(0, 1, 1))));
    EXPECT_TRUE(Near(cam.ScreenPointToRay({1000, 250, 0}).direction, glm::normalize(glm::vec3(2, 0, 1))));
    // Pixel (0, 0) is the bottom left corner: 2 to the west and 1 down at depth 1.
    EXPECT_TRUE(Near(cam.ScreenPointToRay({0, 0, 0}).direction, glm::normalize(glm::vec3(-2, -1, 1))));
    // And back: a point drawn at a pixel, with its depth along the view axis.
    EXPECT_TRUE(Near(cam.WorldToScreenPoint({0, 3, 3}), glm::vec3(500, 500, 3), 1e-3f));
    // At depth 2 the right edge is 2 * 2 = 4 to the east, so x = 4 lands on pixel 1000, and y = 0
    // on the middle row, 250. The third component is the depth along the view axis, not the
    // distance of about 4.47.
    EXPECT_TRUE(Near(cam.WorldToScreenPoint({4, 0, 2}), glm::vec3(1000, 250, 2), 1e-3f));
    EXPECT_TRUE(Near(cam.WorldToScreenPoint({-2, -1, 1}), glm::vec3(0, 0, 1), 1e-3f));
}

TEST_F(RenderTest, APointIsDrawnWhereTheRayThroughItsPixelPasses) {
    engine.GetService<engine::Screen>().SetSize(1280, 720);
    GameObject& go = engine.CreateObject("Cam");
    go.transform().SetPosition({7, 8, -7});
    go.transform().LookAt({0, 0.5f, 0}, {0, 1, 0});
    Camera& cam = go.AddComponent<Camera>();
    cam.SetFieldOfView(35.0f);
    const glm::vec3 centre = cam.WorldToScreenPoint({0, 0.5f, 0});
    // The camera looks at this point, so it lands on the middle of the 1280 by 720 screen. Depth
    // is set to zero because just the pixel matters here.
    EXPECT_TRUE(Near({centre.x, centre.y, 0}, {640, 360, 0}, 1e-2f));
    for (glm::vec3 p : {glm::vec3(2, 0, 1), glm::vec3(-1, 3, 2), glm::vec3(4, -1, -2)}) {
        const glm::vec3 pixel = cam.WorldToScreenPoint(p);
        // A point behind the camera would also project to some pixel, but the ray through it would
        // lead the other way.
        EXPECT_GT(pixel.z, 0.0f);
        const engine::Ray ray = cam.ScreenPointToRay(pixel);
        const glm::vec3 toPoint = p - ray.origin;
        // Taking away the part along the ray leaves the offset at right angles to it, so this is
        // the point's distance from the ray. It relies on the direction having unit length.
        EXPECT_LT(glm::length(toPoint - glm::dot(toPoint, ray.direction) * ray.direction), 1e-3f);
    }
}

TEST_F(RenderTest, TheMainCameraIsTheFirstEnabledOneTaggedMainCamera) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera& untagged = engine.CreateObject("Plain").AddComponent<Camera>();
    // Being the sole camera is not enough; the tag is required.
    EXPECT_EQ(Camera::main(), nullptr);
    GameObject& first = engine.CreateObject("First");
    first.SetTag("MainCamera");
    Camera& a = first.AddComponent<Camera>();
    GameObject& second = engine.CreateObject("Second");
    second.SetTag("MainCamera");
    Camera& b = second.AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), &a);
    a.SetEnabled(false);
    // Disabling the component is enough to pass the role on. Deactivating the whole object, as
    // below, has the same effect.
    EXPECT_EQ(Camera::main(), &b);
    second.SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    a.SetEnabled(true);
    // The role returns to the first camera once it is enabled, so main() follows the current
    // state.
    EXPECT_EQ(Camera::main(), &a);
    (void)untagged;
}

TEST_F(RenderTest, TheFrameHoldsEachDrawnPrimitiveWithItsWorldMatrixColourAndGlow) {
    Write("assets/m.json", R"({"type": "Material", "fields": {"m_Color": [1, 0.5, 1, 1],
        "m_Keywords": ["_EMISSION"], "m_Colors": {"_EmissionColor": [0.1, 0.2, 0.3, 1]}}})");
    Write("scenes/s.json", R"({"objects": [
        {"id": "level", "transform": {"position": [10, 0, 0]}},
        {"id": "tile", "parent": "level", "transform": {"position": [1, 0, 0]},
         "components": [{"type": "MeshRenderer", "fields": {"m_Material": "assets/m.json", "m_Static": true}}]},
        {"id": "hero", "transform": {"position": [0, 1, 0], "rotation": [0, 90, 0]},
         "components": [{"type": "MeshRenderer", "fields": {"m_Parts": [
              {"mesh": "Capsule", "offset": [0, 0.5, 0], "color": [0.5, 1, 1, 1]},
              {"mesh": "Sphere", "offset": [0, 0, 1], "scale": [0.5, 0.5, 0.5]}]}},
                        {"type": "ShadowCaster", "fields": {"m_Radius": 0.3}}]},
        {"id": "off", "components": [{"type": "MeshRenderer", "enabled": false}]},
        {"id": "hidden", "active": false, "components": [{"type": "MeshRenderer"}]},
        {"id": "camera", "tag": "MainCamera", "transform": {"position": [0, 5, -5]},
         "components": [{"type": "Camera", "fields": {"m_FieldOfView": 50, "m_BackgroundColor": [0, 0, 0, 1]}}]}
    ]})");
    // The scene is built from the JSON above. If loading fails, the first logged error is printed,
    // and the test stops before looking at an empty frame.
    ASSERT_TRUE(engine.LoadScene(engine::SceneEntry{"s", "scenes/s.json", [](engine::Scene& s) { engine::BuildSceneFile(s, "scenes/s.json"); }}))
        << log.Lines(engine::LogType::Error).front();

    engine::RenderList frame = Frame();
    // One cube for the tile and two parts for the hero. The disabled renderer and the inactive
    // object contribute nothing.
    ASSERT_EQ(frame.items.size(), 3u);
    const engine::DrawItem* tile = nullptr;
    std::vector<const engine::DrawItem*> hero;
    for (auto& item : frame.items) {
        // The tile is the one renderer marked static, so the flag tells it from the hero's parts
        // wherever it stands in the list.
        if (item.isStatic) tile = &item;
        else hero.push_back(&item);
    }
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->mesh, engine::PrimitiveMesh::Cube);
    // Column 3 of the matrix is the translation. The tile's local 1 is added to its parent's 10.
    EXPECT_TRUE(Near(glm::vec3(tile->model[3]), glm::vec3(11, 0, 0)));
    EXPECT_EQ(tile->color, glm::vec4(1, 0.5f, 1, 1));
    EXPECT_TRUE(Near(tile->emission, glm::vec3(0.1f, 0.2f, 0.3f)));

    ASSERT_EQ(hero.size(), 2u);
    EXPECT_EQ(hero[0]->mesh, engine::PrimitiveMesh::Capsule);
    // The hero stands at y = 1 and the part sits 0.5 above.
    EXPECT_TRUE(Near(glm::vec3(hero[0]->model[3]), glm::vec3(0, 1.5f, 0)));
    EXPECT_EQ(hero[0]->color, glm::vec4(0.5f, 1, 1, 1));   // part colour times the plain white material
    EXPECT_EQ(hero[1]->mesh, engine::PrimitiveMesh::Sphere);
    // The offset (0, 0, 1) turned 90 degrees about y becomes (1, 0, 0); added to the hero's
    // position that is (1, 1, 0). An offset added without the rotation would give (0, 1, 1).
    EXPECT_TRUE(Near(glm::vec3(hero[1]->model[3]), glm::vec3(1, 1, 0)));   // turned to face east
    // The length of the first column is the scale along x, whatever the rotation.
    EXPECT_NEAR(glm::length(glm::vec3(hero[1]->model[0])), 0.5f, 1e-5f);

    ASSERT_EQ(frame.shadows.size(), 1u);
    EXPECT_EQ(frame.shadows[0].position, glm::vec3(0, 1, 0));
    EXPECT_EQ(frame.shadows[0].radius, 0.3f);

    EXPECT_EQ(frame.camera.fieldOfView, 50.0f);
    EXPECT_EQ(frame.camera.position, glm::vec3(0, 5, -5));
    // The point is 5 in front of the camera and comes out at +5, so view space has z pointing
    // forwards.
    EXPECT_TRUE(Near(glm::vec3(frame.camera.worldToCamera * glm::vec4(0, 5, 0, 1)), glm::vec3(0, 0, 5)));
    EXPECT_EQ(frame.clearColor, glm::vec4(0, 0, 0, 1));

    // Moving an object moves what is drawn; a renderer switched on or off joins or leaves.
    engine::FindObjectByName("hero")->transform().SetPosition({0, 2, 0});
    engine::FindObjectByName("off")->GetComponent<MeshRenderer>()->SetEnabled(true);
    engine::FindObjectByName("tile")->GetComponent<MeshRenderer>()->SetEnabled(false);
    // Replaces the list, so the tile and hero pointers into the old one must not be used from here
    // on.
    frame = Frame();
    // Still three, but a different three: "off" has joined and the tile has left, hence no static
    // item on the next line.
    ASSERT_EQ(frame.items.size(), 3u);
    EXPECT_EQ(std::count_if(frame.items.begin(), frame.items.end(), [](auto& i) { return i.isStatic; }), 0);
    EXPECT_EQ(frame.shadows[0].position, glm::vec3(0, 2, 0));
    EXPECT_TRUE(std::any_of(frame.items.begin(), frame.items.end(),
                            [](auto& i) { return Near(glm::vec3(i.model[3]), glm::vec3(0, 2.5f, 0)); }));
}

TEST_F(RenderTest, TheStaticVersionChangesExactlyWhenStaticItemsChange) {
    Material shared;
    MeshRenderer& tile = Renderer("Tile", &shared);
    tile.SetStatic(true);
    MeshRenderer& hero = Renderer("Hero");
    // Collects a whole frame per call, so two calls in a row show whether the number stays put
    // when nothing changed.
    auto version = [&] { return Frame().staticVersion; };

    std::uint64_t v = version();
    EXPECT_EQ(version(), v) << "an unchanged frame";
    hero.transform().SetPosition({1, 0, 0});
    // Moving and tinting a renderer not marked static must leave the number alone.
    hero.material().SetColor({1, 0, 0, 1});
    EXPECT_EQ(version(), v) << "dynamic changes";

    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    // The order matters, as the changes build on each other. The second tint edits a copy that
    // already exists, and the shared material is edited after the tile has gone back to drawing
    // it.
    const Change changes[] = {
        {"tile moved", [&] { tile.transform().SetPosition({0, 0, 1}); }},
        {"tile tinted", [&] { tile.material().SetColor({0, 1, 0, 1}); }},
        {"tile tinted again", [&] { tile.material().SetColor({0, 0, 1, 1}); }},
        {"tile back to the shared material", [&] { tile.SetSharedMaterial(&shared); }},
        {"shared material edited", [&] { shared.EnableKeyword("_EMISSION"); }},
        {"tile hidden", [&] { tile.gameObject().SetActive(false); }},
        {"tile shown", [&] { tile.gameObject().SetActive(true); }},
        {"another static tile", [&] { Renderer("Tile 2").SetStatic(true); }},
        {"hero made static", [&] { hero.SetStatic(true); }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.what);
        c.apply();
        std::uint64_t next = version();
        EXPECT_NE(next, v);
        v = next;
        // Collected again without a change: the new number must hold, so a version that merely
        // counted frames would fail.
        EXPECT_EQ(version(), v);
    }
}

TEST_F(RenderTest, LightsAndTheAirAreInTheFrameWhileTheirOwnersAreOn) {
    engine::GameObject& lantern = engine.CreateObject("lantern");
    lantern.transform().SetPosition({1, 2, 3});
    lantern.AddComponent<engine::PointLight>();
    // An ASSERT, so that the index on the next line has an element to read.
    ASSERT_EQ(Frame().lights.size(), 1u);
    EXPECT_EQ(Frame().lights[0].position, glm::vec3(1, 2, 3));
    lantern.SetActive(false);
    EXPECT_TRUE(Frame().lights.empty()) << "a hidden lantern gives no light";

    // Zero alpha in the sky colour stands for "no sky".
    EXPECT_EQ(Frame().atmosphere.skyTop.a, 0.0f) << "no sky until a level sets one";
    engine::Atmosphere air;
    air.skyTop = {0.1f, 0.2f, 0.3f, 1.0f};
    air.fogDensity = 0.02f;
    engine.GetService<engine::RenderWorld>().SetAtmosphere(air);
    // Compared exactly, as the values are expected to reach the frame unaltered.
    EXPECT_EQ(Frame().atmosphere.skyTop, air.skyTop);
    EXPECT_EQ(Frame().atmosphere.fogDensity, 0.02f);
    engine.GetService<engine::RenderWorld>().ResetAtmosphere();
    // Back to no fog, so one level's air does not linger after a reset.
    EXPECT_EQ(Frame().atmosphere.fogDensity, 0.0f);
}

