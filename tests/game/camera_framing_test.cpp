// The lens: a point set fitted into the free part of screens of every shape, the display's parts
// cut away, and the rig driving a real camera to the planned view; the framing check naming
// what is off screen.
#include "game/camera/CameraFraming.h"
#include "game/camera/FramingCheck.h"
#include "game/camera/PlayerCameraManager.h"
#include "game/camera/PlayerCameraTargetLocation.h"
#include "game/camera/ScreenFurniture.h"

#include "engine/core/Find.h"
#include "engine/render/Camera.h"
#include "engine/render/FollowCamera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Screen.h"
#include "engine/input/Touchscreen.h"
#include "game/grid/GridEntity.h"
#include "game/grid/LevelSource.h"
#include "game/grid/Tile.h"
#include "support/HeroWorld.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Board corners are handed to FitView, and the returned view is projected back to pixels with
// ProjectPoint, so the lens maths is checked without a world. The rig fixture adds tiles, a hero
// and a tagged camera, then compares what the real Camera draws with the manager's PlannedView.
// The last fixture loads a whole level from JSON and walks the hero through it by touch, checking
// the framing after each step. In the world tests frames have to be stepped before the camera is
// read, because the rig moves it during a step. This offset equals a placement of distance 7
// looking half a unit up: (7, 7 + 0.5, -7).
const glm::vec3 kOffset(7.0f, 7.5f, -7.0f);

// The corners of a box of cells, each a unit cube.
std::vector<glm::vec3> BoxCorners(glm::vec3 lo, glm::vec3 hi) {
    std::vector<glm::vec3> out;
    // Cells are named by their centres and both ends are included, so {0,0,0} to {6,0,2} spans x
    // from -0.5 to 6.5, a box 7 by 1 by 3. The nesting order puts the highest corner last, which
    // the trace message below relies on when it prints points.back() to tell the boards apart.
    for (float x : {lo.x - 0.5f, hi.x + 0.5f})
        for (float y : {lo.y - 0.5f, hi.y + 0.5f})
            for (float z : {lo.z - 0.5f, hi.z + 0.5f}) out.push_back({x, y, z});
    return out;
}

// A bounding box in pixels that starts inside out, so the first point replaces both ends. With no
// points it stays inverted.
struct Extent {
    glm::vec2 lo{1e30f}, hi{-1e30f};
};
Extent Projected(const FramingView& view, glm::vec2 screen, const std::vector<glm::vec3>& points) {
    Extent e;
    for (const glm::vec3& p : points) {
        // Only x and y of the projected point go into the box; the third component is dropped.
        const glm::vec3 s = ProjectPoint(view, screen, p);
        e.lo = glm::min(e.lo, glm::vec2(s));
        e.hi = glm::max(e.hi, glm::vec2(s));
    }
    return e;
}

// Five free rectangles are crossed with three boards. Pixel y grows upwards here, so a part cut
// from the top lowers max.y, as the 540 in the second case does.
TEST(CameraFramingTest, EveryPointFitsTheFreeRectTightlyOnEveryScreenShape) {
    struct Case {
        glm::vec2 screen;
        engine::ScreenRect free;
    };
    const Case cases[] = {
        {{1280, 720}, {{16, 16}, {1264, 704}}},
        {{1280, 720}, {{300, 16}, {1264, 540}}},   // counters cut from the left, the menu row from the top
        {{1024, 768}, {{16, 200}, {1008, 600}}},
        {{720, 1280}, {{16, 16}, {704, 1100}}},
        {{720, 1560}, {{16, 240}, {704, 1380}}},
    };
    // One board is long to the east, one long to the north, and one is five cells high, so that
    // height also has to fit and not just the ground plan.
    const std::vector<std::vector<glm::vec3>> boards = {BoxCorners({0, 0, 0}, {6, 0, 2}), BoxCorners({0, 0, 0}, {2, 0, 8}),
                                                        BoxCorners({0, 0, 0}, {5, 4, 3})};
    for (const Case& c : cases)
        for (const auto& points : boards) {
            SCOPED_TRACE(::testing::Message() << c.screen.x << "x" << c.screen.y << ", " << points.back().x << " "
                                              << points.back().y << " " << points.back().z);
            // The look-at point (1, 0, 1) is the centre of none of the boards; the first one's
            // centre is (3, 0, 1). The centring checked below must therefore come from FitView
            // itself.
            const FramingView view = FitView(points, glm::vec3(1, 0, 1), kOffset, c.screen, c.free);
            const Extent e = Projected(view, c.screen, points);
            EXPECT_GE(e.lo.x, c.free.min.x - 0.5f);
            EXPECT_LE(e.hi.x, c.free.max.x + 0.5f);
            EXPECT_GE(e.lo.y, c.free.min.y - 0.5f);
            EXPECT_LE(e.hi.y, c.free.max.y + 0.5f);
            // Tight on one axis and centred on both.
            const glm::vec2 room = c.free.size(), used = e.hi - e.lo;
            // One field of view scales both axes together, so in general just one of them can fill
            // its room. In the first case the room is 1248 by 688, and the board must be wider
            // than 1246 or taller than 686 pixels.
            EXPECT_TRUE(used.x > room.x - 2.0f || used.y > room.y - 2.0f) << used.x << " of " << room.x << ", " << used.y
                                                                          << " of " << room.y;
            // Equal margins on opposite sides mean the board is centred, even on the axis that has
            // room to spare.
            EXPECT_NEAR(e.lo.x - c.free.min.x, c.free.max.x - e.hi.x, 2.0f);
            EXPECT_NEAR(e.lo.y - c.free.min.y, c.free.max.y - e.hi.y, 2.0f);
            EXPECT_THAT(glm::normalize(view.position - view.lookAt).x, ::testing::FloatNear(glm::normalize(kOffset).x, 1e-4f))
                << "the direction is the placement's";
        }
}

// A row of 31 cells on an upright phone has 688 pixels of width to fit into. The lens stops at
// kMaxFieldOfView, so the rest has to come from distance: the camera ends up further away than the
// offset's own length of about 12.4.
TEST(CameraFramingTest, BeyondTheWidestLensTheCameraBacksOff) {
    const std::vector<glm::vec3> wide = BoxCorners({0, 0, 0}, {30, 0, 0});
    const glm::vec2 phone(720, 1560);
    const FramingView view = FitView(wide, glm::vec3(15, 0, 0), kOffset, phone, {{16, 16}, {704, 1544}});
    EXPECT_FLOAT_EQ(view.fieldOfView, kMaxFieldOfView);
    EXPECT_GT(glm::length(view.position - view.lookAt), glm::length(kOffset));
    const Extent e = Projected(view, phone, wide);
    EXPECT_GE(e.lo.x, 15.5f);
    EXPECT_LE(e.hi.x, 704.5f);
    // A small board is not blown up past the narrowest lens.
    const FramingView tiny = FitView(BoxCorners({0, 0, 0}, {0, 0, 0}), glm::vec3(0), glm::vec3(40, 40, -40), {1280, 720},
                                     {{16, 16}, {1264, 704}});
    // A single cube seen from about 69 units away would need a narrower lens than is allowed to
    // fill the screen. The field of view stops at its lower limit and the cube stays smaller than
    // the free rectangle.
    EXPECT_FLOAT_EQ(tiny.fieldOfView, kMinFieldOfView);
}

TEST(CameraFramingTest, FreeRectsCutEachPartAwayAlongAnEdgeAndHoldTheMiddle) {
    const glm::vec2 screen(1280, 720);
    const std::vector<engine::ScreenRect> parts = {{{840, 560}, {1256, 696}},   // menu row, top right
                                                   {{24, 520}, {254, 696}}};   // counters, top left
    const std::vector<engine::ScreenRect> free = FreeRectCandidates(screen, 16, parts);
    // Two parts with two ways to cut each give 2 x 2 = 4 combinations, and here all of them still
    // hold the middle of the screen at (640, 360).
    EXPECT_EQ(free.size(), 4u) << "each part cut from the top or from its side";
    for (const engine::ScreenRect& r : free) {
        EXPECT_TRUE(r.Contains(screen * 0.5f));
        for (const engine::ScreenRect& p : parts) EXPECT_FALSE(Overlaps(r, p));
    }
    const bool band = std::any_of(free.begin(), free.end(), [](const engine::ScreenRect& r) {
        // The counters reach down to y 520, lower than the menu row's 560, and the 16 pixel margin
        // is kept below them too: 520 - 16 = 504. Whole pixel values like these are exact in a
        // float, so == is enough.
        return r.max.y == 504.0f && r.min.x == 16.0f && r.max.x == 1264.0f;
    });
    EXPECT_TRUE(band) << "below the lower of the two, full width";
    // A part over the middle of the screen leaves no rectangle holding it: the whole screen is
    // offered instead.
    const std::vector<engine::ScreenRect> middle = FreeRectCandidates(screen, 16, std::vector<engine::ScreenRect>{{{0, 0}, {1280, 720}}});
    ASSERT_EQ(middle.size(), 1u);
    // The fallback still keeps the margin, so it starts at (16, 16) and not in the corner of the
    // screen.
    EXPECT_EQ(middle[0].min, glm::vec2(16));
}

// A world with two rows of six tiles, ten cells apart, and a camera object carrying the lens, the
// follow camera and the manager. It holds no placement; a test that wants one calls Area.
class CameraRigFramingTest : public HeroWorld {
protected:
    void SetUp() override {
        engine().GetService<engine::Screen>().SetSize(1280, 720);
        AddRow({0, 0, 0}, {5, 0, 0});
        AddRow({0, 0, 10}, {5, 0, 10});   // a second area, far north
        // The rows have to exist by now, since the search finds just the tiles already created. A
        // row added later would get no renderer from this loop.
        for (Tile* t : engine::FindObjectsOfType<Tile>()) t->gameObject().AddComponent<engine::MeshRenderer>();
        AddHero({0, 0, 0});
        engine::GameObject& cameraObject = engine().CreateObject("Main Camera");
        cameraObject.SetTag("MainCamera");
        lens = &cameraObject.AddComponent<engine::Camera>();
        follow = &cameraObject.AddComponent<engine::FollowCamera>();
        // With no placement to supply an offset, the viewing direction is set by hand.
        follow->SetFollowOffset(kOffset);
        manager = &cameraObject.AddComponent<PlayerCameraManager>();
    }
    // Puts a placement on an object of its own. The bounds are cells and both ends belong to the
    // area, so {0, 0, 10} to {5, 0, 10} is the whole northern row of six tiles.
    PlayerCameraTargetLocation& Area(int index, glm::ivec3 lo, glm::ivec3 hi) {
        auto& p = engine().CreateObject("area").AddComponent<PlayerCameraTargetLocation>();
        p.m_TargetLocationIndex = index;
        p.m_Distance = 7;
        p.m_AreaMin = lo;
        p.m_AreaMax = hi;
        return p;
    }
    // Where the real camera draws a world point now.
    glm::vec3 Drawn(glm::vec3 world) const { return lens->WorldToScreenPoint(world); }

    engine::Camera* lens = nullptr;
    engine::FollowCamera* follow = nullptr;
    PlayerCameraManager* manager = nullptr;
};

TEST_F(CameraRigFramingTest, WithoutPlacementsTheWholeBoardIsFramedAndTheCameraIsThere) {
    Step(2);
    EXPECT_EQ(manager->CurrentPlacement(), nullptr);
    EXPECT_TRUE(CheckFraming({1280, 720}).empty());
    // The check takes the screen size as an argument, so another shape can be tested while the
    // real screen stays at 1280 by 720.
    EXPECT_TRUE(CheckFraming({720, 1560}).empty()) << "the same board upright";
    const FramingView view = manager->PlannedView({1280, 720}, {});
    // Opposite corners of the whole board on the tiles' top faces, at y 0.5. If both land within
    // half a pixel of the plan, the real camera has taken over its position, rotation and lens.
    for (glm::vec3 corner : {glm::vec3(-0.5f, 0.5f, -0.5f), glm::vec3(5.5f, 0.5f, 10.5f)}) {
        const glm::vec3 planned = ProjectPoint(view, {1280, 720}, corner), drawn = Drawn(corner);
        EXPECT_NEAR(planned.x, drawn.x, 0.5f);
        EXPECT_NEAR(planned.y, drawn.y, 0.5f);
    }
}

TEST_F(CameraRigFramingTest, AnAreaFramesItsOwnTilesLargerAndAChangeEasesThere) {
    Area(1, {0, 0, 10}, {5, 0, 10});
    manager->SetVirtualCamera(follow);
    follow->SetDamping(0.25f);
    Step(2);
    // Drawn uses the camera as it stands now, so this has to be measured before the change. The
    // corners are those of the near row; areaWidth later takes the same two corners ten cells
    // further north, which makes the widths comparable.
    const float wholeWidth = Drawn({5.5f, 0.5f, 0.5f}).x - Drawn({-0.5f, 0.5f, -0.5f}).x;
    manager->ChangeCameraTargetLocation(1);
    // InArea answers for the placement just chosen. The hero still stands at (0, 0, 0), outside
    // it.
    EXPECT_FALSE(manager->InArea({0, 0, 0}));
    EXPECT_TRUE(manager->InArea({3, 0, 10}));
    Step(1);
    const FramingView target = manager->PlannedView({1280, 720}, {});
    // With damping, one frame covers just part of the way. The two seconds that follow bring the
    // camera to within 0.05 units of the planned position.
    EXPECT_GT(glm::distance(lens->transform().position(), target.position), 0.5f) << "still easing over";
    engine().StepSeconds(2.0f);
    EXPECT_LT(glm::distance(lens->transform().position(), target.position), 0.05f);
    EXPECT_TRUE(CheckFraming({1280, 720}).empty());
    const float areaWidth = Drawn({5.5f, 0.5f, 10.5f}).x - Drawn({-0.5f, 0.5f, 9.5f}).x;
    EXPECT_GT(areaWidth, 1.5f * wholeWidth) << "one row fills more of the screen than the whole board did";
}

TEST_F(CameraRigFramingTest, TheCheckNamesWhatIsOffScreenAndWhy) {
    Step(2);
    Tile* moved = engine::FindObjectsOfType<Tile>().front();
    // The camera's own right axis in world space. Moving a tile along it changes neither its
    // height on the screen nor its depth, so the right edge is the one it crosses.
    const glm::vec3 right = manager->PlannedView({1280, 720}, {}).rotation * glm::vec3(1, 0, 0);
    moved->transform().SetPosition(moved->transform().position() + 30.0f * right);   // after the lens was fitted
    const std::vector<FramingFinding> findings = CheckFraming({1280, 720});
    // Exactly one finding also shows that the tiles left in place are not reported.
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].object, moved->name());
    EXPECT_EQ(findings[0].why, "off screen at the right");
}

TEST_F(CameraRigFramingTest, ANewScreenShapeCutsStraightToItsFraming) {
    follow->SetDamping(0.25f);
    Step(2);
    engine().GetService<engine::Screen>().SetSize(720, 1280);
    Step(1);
    const FramingView view = manager->PlannedView({720, 1280}, {});
    // Damping is on, yet a single frame is enough here. Easing with the same damping after an area
    // change leaves the camera more than half a unit away at this point.
    EXPECT_NEAR(lens->fieldOfView(), view.fieldOfView, 1e-3f);
    EXPECT_NEAR(glm::distance(lens->transform().position(), view.position), 0.0f, 1e-3f);
}

// A long level cut into two areas the way content/README.md shows: walking east through the
// change volume switches to the east area, walking back restores the start's, and every settled
// position is framed on every screen shape.
const char* kTwoAreas = R"({
  "layers": [["S#############E"]],
  "objects": [
    {"id": "camera", "name": "Main Camera", "tag": "MainCamera",
     "components": [{"type": "Camera"}, {"type": "FollowCamera", "fields": {"m_FollowOffset": [7, 7.5, -7]}}, {"type": "PlayerCameraManager"}]},
    {"id": "hero", "template": "templates/hero.json", "on": [0, 0, 0]},
    {"id": "start", "name": "Player Start", "on": [0, 0, 0],
     "components": [{"type": "PlayerStart"},
                    {"type": "PlayerCameraTargetLocation", "fields": {"m_Distance": 7, "M_LookAtOffset": [0, 0.5, 0], "m_AreaMin": [0, 0, 0], "m_AreaMax": [7, 0, 0]}}]},
    {"id": "east_area", "name": "East area",
     "components": [{"type": "PlayerCameraTargetLocation", "fields": {"m_TargetLocationIndex": 1, "m_Distance": 7, "M_LookAtOffset": [0, 0.5, 0], "m_AreaMin": [7, 0, 0], "m_AreaMax": [14, 0, 0]}}]},
    {"id": "to_east", "name": "Camera change", "layer": "Ignore Raycast", "transform": {"position": [7, 1, 0]},
     "components": [{"type": "BoxCollider", "fields": {"m_IsTrigger": true, "m_Size": [0.9, 0.9, 0.9]}},
                    {"type": "CameraChangeTrigger", "fields": {"m_PreviusCameraIndex": 0, "m_TargetCameraIndex": 1, "m_IncomingDirection": "West"}}]},
    {"id": "hud", "template": "templates/HeadsUpDisplay.json"}
  ]})";

// The camera, hero, placements and change volume all come from the JSON level, so this fixture
// starts from EngineTest and not from HeroWorld.
class TwoAreaLevelTest : public EngineTest {
protected:
    void SetUp() override {
        engine().GetService<engine::Screen>().SetSize(1280, 720);
        const engine::SceneEntry level{"two areas", "", [](engine::Scene& scene) {
                                           BuildLevel(scene, ReadLevelSource(engine::Json::parse(kTwoAreas), "test/two_areas.json"),
                                                      "test/two_areas.json");
                                       }};
        ASSERT_TRUE(engine().LoadScene(level));
        Step(3);
    }
    // Swipes from the middle of the 1280 by 720 screen, with a frame each for touching and moving.
    // The camera looks north-west, so a step east is a swipe to the right and down, (60, -60). The
    // second at the end lets the hero finish his step before a test reads where he is.
    void Walk(glm::vec2 delta) {
        auto& touches = engine().GetService<engine::Touchscreen>();
        const glm::vec2 centre(640, 360);
        touches.FingerDown(2, centre);
        Step();
        touches.FingerMove(2, centre + delta);
        Step();
        touches.FingerUp(2, centre + delta);
        engine().StepSeconds(1.0f);
    }
    // Reads the tile the hero belongs to, not his own position, and rounds it to a cell number. It
    // needs the hero to be on a tile, since CurrentTile() is used unchecked.
    int HeroX() const {
        auto* grid = engine::FindWithTag("Player")->GetComponent<GridEntity>();
        return static_cast<int>(std::lround(grid->CurrentTile()->transform().position().x));
    }
    // Reports every finding on every shape as a failure of its own without stopping, so one run
    // shows all that is out of view.
    void ExpectFramed() {
        for (const ScreenShape& shape : CheckedScreenShapes())
            for (const FramingFinding& f : CheckFraming(shape.size))
                ADD_FAILURE() << "hero at x " << HeroX() << ", " << shape.name << ": " << f.object << " " << f.why;
    }
};

TEST_F(TwoAreaLevelTest, TheChangeVolumeSwitchesAreasBothWaysAndEachIsFramed) {
    auto* manager = engine::FindObjectOfType<PlayerCameraManager>();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->CurrentTargetLocationIndex(), 0);
    ExpectFramed();
    // The volume is 0.9 wide around x 7, from 6.55 to 7.45, so stepping onto tile 7 is what
    // switches the area. That tile lies in both areas and is framed under either placement.
    for (int x = 1; x <= 9; ++x) {
        Walk({60, -60});   // East
        // A missed step would put all later positions off by one, so the test ends here and does
        // not go on with misleading failures.
        ASSERT_EQ(HeroX(), x);
        EXPECT_EQ(manager->CurrentTargetLocationIndex(), x < 7 ? 0 : 1) << "at x " << x;
        ExpectFramed();
    }
    for (int x = 8; x >= 6; --x) {
        Walk({-60, 60});   // West
        ASSERT_EQ(HeroX(), x);
        ExpectFramed();
    }
    EXPECT_EQ(manager->CurrentTargetLocationIndex(), 0) << "out of the volume westward: the start's area again";
}

}  // namespace
