// The keyboard's steps: which drag each key makes for a camera and a face, the projection it
// rests on, and held keys walking the hero through the touch screen at his own pace.
#include "app/GameSession.h"
#include "app/InputBridge.h"
#include "engine/core/Find.h"
#include "app/KeyboardSwipes.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "game/grid/GridEntity.h"
#include "game/grid/Tile.h"
#include "game/input/InputManager.h"
#include "game/input/SwipeMapping.h"
#include "support/EngineFixture.h"

#include <fmt/format.h>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <cmath>

namespace {

using app::ScreenKey;
using D = InputDirections;
using O = EntityOrientation;

constexpr glm::ivec2 kScreen{1280, 720};
constexpr float kThreshold = 50.0f;
constexpr float s = 2.0f * kThreshold;   // the keyboard's drags reach twice the threshold

engine::CameraView LookingAt(glm::vec3 target, glm::vec3 fromOffset) {
    engine::CameraView view;
    view.position = target + fromOffset;
    view.worldToCamera = glm::lookAtLH(view.position, target, glm::vec3(0, 1, 0));
    return view;
}

const char* KeyName(ScreenKey k) {
    constexpr const char* names[] = {"Up", "Right", "Down", "Left"};
    return names[static_cast<int>(k)];
}

struct KeyCase {
    const char* camera;
    glm::vec3 cameraOffset;
    O face;
    ScreenKey key;
    D direction;
    glm::vec2 drag;
};

// The game's follow camera sits above the south-east (+x, +y, -z of the hero), where every
// grid direction shows as a screen diagonal; the south-west camera mirrors it, so the same
// keys ask for other directions, and the drags still follow the game's swipe table.
constexpr glm::vec3 kSouthEast{7, 7.5f, -7};
constexpr glm::vec3 kSouthWest{-7, 7.5f, -7};
constexpr glm::vec3 kSouth{0, 6, -8};

const KeyCase kCases[] = {
    {"south-east", kSouthEast, O::OnTile, ScreenKey::Up, D::North, {s, s}},
    {"south-east", kSouthEast, O::OnTile, ScreenKey::Right, D::East, {s, -s}},
    {"south-east", kSouthEast, O::OnTile, ScreenKey::Down, D::South, {-s, -s}},
    {"south-east", kSouthEast, O::OnTile, ScreenKey::Left, D::West, {-s, s}},
    // On the south wall up and down climb; along the wall the drag leans the way the step shows.
    {"south-east", kSouthEast, O::SouthOfTile, ScreenKey::Up, D::North, {0, s}},
    {"south-east", kSouthEast, O::SouthOfTile, ScreenKey::Down, D::South, {0, -s}},
    {"south-east", kSouthEast, O::SouthOfTile, ScreenKey::Right, D::East, {s, -s}},
    {"south-east", kSouthEast, O::SouthOfTile, ScreenKey::Left, D::West, {-s, s}},
    // On the east wall West is up it and North runs along it.
    {"south-east", kSouthEast, O::EastOfTile, ScreenKey::Up, D::West, {0, s}},
    {"south-east", kSouthEast, O::EastOfTile, ScreenKey::Down, D::East, {0, -s}},
    {"south-east", kSouthEast, O::EastOfTile, ScreenKey::Right, D::North, {s, s}},
    {"south-east", kSouthEast, O::EastOfTile, ScreenKey::Left, D::South, {-s, -s}},
    {"south-west", kSouthWest, O::OnTile, ScreenKey::Up, D::East, {s, -s}},
    {"south-west", kSouthWest, O::OnTile, ScreenKey::Right, D::South, {-s, -s}},
    {"south-west", kSouthWest, O::OnTile, ScreenKey::Down, D::West, {-s, s}},
    {"south-west", kSouthWest, O::OnTile, ScreenKey::Left, D::North, {s, s}},
    // Seen square on, no tie to settle: the keys are the compass.
    {"south", kSouth, O::OnTile, ScreenKey::Up, D::North, {s, s}},
    {"south", kSouth, O::OnTile, ScreenKey::Right, D::East, {s, -s}},
    {"south", kSouth, O::SouthOfTile, ScreenKey::Right, D::East, {s, 0}},
    {"south", kSouth, O::SouthOfTile, ScreenKey::Up, D::North, {0, s}},
};

TEST(KeyboardMappingTest, EachKeyStepsTheWayItPointsOnScreen) {
    for (const KeyCase& c : kCases) {
        SCOPED_TRACE(fmt::format("{} camera, face {}, key {}", c.camera, static_cast<int>(c.face), KeyName(c.key)));
        // Anywhere on screen, not only at its centre: perspective must not flip a tie.
        for (glm::vec3 hero : {glm::vec3(0, 0.5f, 0), glm::vec3(3, 2.5f, 2)}) {
            for (glm::vec3 look : {glm::vec3(0), glm::vec3(2, 0, -1.5f)}) {
                const engine::CameraView camera = LookingAt(hero + look, c.cameraOffset);
                auto drag = app::DragForKey(c.key, camera, kScreen, hero, c.face, kThreshold);
                ASSERT_TRUE(drag.has_value());
                EXPECT_EQ(drag->direction, c.direction);
                EXPECT_EQ(drag->delta, c.drag);
                EXPECT_EQ(SwipeToDirection(drag->delta, c.face, kThreshold), drag->direction);
            }
        }
    }
}

TEST(KeyboardMappingTest, ArrowsAndWasdAreTheScreenKeys) {
    EXPECT_EQ(app::ScreenKeyFor(SDLK_UP), ScreenKey::Up);
    EXPECT_EQ(app::ScreenKeyFor(SDLK_w), ScreenKey::Up);
    EXPECT_EQ(app::ScreenKeyFor(SDLK_d), ScreenKey::Right);
    EXPECT_EQ(app::ScreenKeyFor(SDLK_s), ScreenKey::Down);
    EXPECT_EQ(app::ScreenKeyFor(SDLK_LEFT), ScreenKey::Left);
    EXPECT_EQ(app::ScreenKeyFor(SDLK_q), std::nullopt);
    EXPECT_EQ(app::ScreenKeyFor(SDLK_ESCAPE), std::nullopt);
}

// The projection agrees with the camera's own screen rays, so a key's step is measured on the
// picture the player sees.
class ProjectionTest : public EngineTest {};

TEST_F(ProjectionTest, AScreenPointsRayPassesThroughTheWorldPointDrawnThere) {
    engine::Screen::Current().SetSize(kScreen.x, kScreen.y);
    engine::GameObject& go = engine().CreateObject("Main Camera");
    go.transform().SetPosition({7, 8, -7});
    go.transform().LookAt({0, 0.5f, 0}, {0, 1, 0});
    auto& camera = go.AddComponent<engine::Camera>();
    camera.SetFieldOfView(35.0f);
    EXPECT_LT(glm::distance(app::WorldToScreenPoint(camera.view(), kScreen, {0, 0.5f, 0}), glm::vec2(kScreen) * 0.5f), 1e-2f);
    for (glm::vec3 p : {glm::vec3(2, 0, 1), glm::vec3(-1, 3, 2), glm::vec3(4, -1, -2)}) {
        const glm::vec2 pixel = app::WorldToScreenPoint(camera.view(), kScreen, p);
        const engine::Ray ray = camera.ScreenPointToRay(glm::vec3(pixel, 0));
        const glm::vec3 toPoint = p - ray.origin;
        const float off = glm::length(toPoint - glm::dot(toPoint, ray.direction) * ray.direction);
        EXPECT_LT(off, 1e-3f) << fmt::format("({}, {}, {})", p.x, p.y, p.z);
    }
}

// Keys pressed through the input bridge in the sandbox level, under its own camera.
class SandboxKeysTest : public ::testing::Test {
protected:
    SandboxKeysTest() { engine::Log::SetConsoleEnabled(false); }
    void SetUp() override {
        engine::Status loaded = session.LoadScene("assets/levels/sandbox.json");
        ASSERT_TRUE(loaded) << loaded.error().Message();
        engine::GameObject* hero = engine::FindWithTag("Player");
        ASSERT_NE(hero, nullptr);
        grid = hero->GetComponent<GridEntity>();
        input = hero->GetComponent<InputManager>();
        Frames(1);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            keys.Update();
            session.engine().Step();
        }
    }
    void TapKey(SDL_Keycode key) {
        keys.OnKeyDown(key, false);
        keys.OnKeyUp(key);
    }
    int HeroColumn() const { return static_cast<int>(std::lround(grid->CurrentTile()->transform().position().x)); }
    bool Settled() { return session.engine().RunUntil([&] { return session.IsSettled(); }, 600); }

    engine::LogCapture log;
    app::GameSession session{engine::EngineConfig{}};
    app::InputBridge keys{session.engine()};
    GridEntity* grid = nullptr;
    InputManager* input = nullptr;
};

// The floor runs east from the start for three tiles; the camera looks from the south-east,
// so East is down-right on screen: the Right key.
TEST_F(SandboxKeysTest, AHeldKeyWalksStepByStepWithoutEverFillingTheBuffer) {
    keys.OnKeyDown(SDLK_RIGHT, false);
    for (int frame = 0; frame < 240; ++frame) {
        keys.OnKeyDown(SDLK_RIGHT, true);   // the keyboard's own repeats change nothing
        Frames(1);
        ASSERT_FALSE(input->HasBufferedInputs()) << "frame " << frame;
    }
    // Along the floor to its end and over the edge onto its east face, where Right (North,
    // along the wall) finds nothing.
    EXPECT_EQ(HeroColumn(), 2);
    EXPECT_EQ(grid->CurrentOrientation(), O::EastOfTile);
    keys.OnKeyUp(SDLK_RIGHT);
    ASSERT_TRUE(Settled());
    Frames(60);
    EXPECT_EQ(grid->CurrentOrientation(), O::EastOfTile);
    EXPECT_EQ(log.Count("All Turns Ended"), 3);
}

TEST_F(SandboxKeysTest, APressDuringAStepWaitsInTheBufferLikeASwipe) {
    TapKey(SDLK_d);
    Frames(4);
    ASSERT_FALSE(input->IsReadyForInput()) << "the first step is playing";
    TapKey(SDLK_d);
    Frames(4);
    EXPECT_TRUE(input->HasBufferedInputs());
    ASSERT_TRUE(session.engine().RunUntil([&] { return HeroColumn() == 2; }, 600));
    ASSERT_TRUE(Settled());
    EXPECT_EQ(log.Count("All Turns Ended"), 2);
}

TEST_F(SandboxKeysTest, APressWhileAFingerIsOnTheScreenIsDropped) {
    keys.OnMouseButtonDown(SDL_BUTTON_LEFT, {100, 100});
    TapKey(SDLK_RIGHT);
    Frames(30);
    EXPECT_EQ(HeroColumn(), 0);
    keys.OnMouseButtonUp(SDL_BUTTON_LEFT, {100, 100});   // a tap on empty sky
    Frames(30);
    EXPECT_EQ(HeroColumn(), 0) << "the press is not played later";
    EXPECT_TRUE(input->IsReadyForInput());
}

}  // namespace
