// The keyboard's steps: which step each key asks for under a camera and on a face, the
// projection it is measured with, and keys walking the hero through the input manager at his
// own pace.
#include "app/GameSession.h"
#include "app/InputBridge.h"
#include "app/KeyboardSwipes.h"
#include "engine/core/Find.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "game/grid/GridEntity.h"
#include "game/grid/Tile.h"
#include "game/input/InputManager.h"
#include "game/input/SwipeMapping.h"
#include "platform/sdl/GlRenderer.h"
#include "support/EngineFixture.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>

namespace {

using app::ScreenKey;
using D = InputDirections;
using O = EntityOrientation;

constexpr glm::ivec2 kScreen{1280, 720};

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
};

// The game's follow camera sits above the south-east (+x, +y, -z of the hero), where every
// grid direction shows as a screen diagonal; the south-west camera mirrors it, so the same
// keys ask for other directions.
constexpr glm::vec3 kSouthEast{7, 7.5f, -7};
constexpr glm::vec3 kSouthWest{-7, 7.5f, -7};
constexpr glm::vec3 kSouth{0, 6, -8};

const KeyCase kCases[] = {
    {"south-east", kSouthEast, O::OnTile, ScreenKey::Up, D::North},
    {"south-east", kSouthEast, O::OnTile, ScreenKey::Right, D::East},
    {"south-east", kSouthEast, O::OnTile, ScreenKey::Down, D::South},
    {"south-east", kSouthEast, O::OnTile, ScreenKey::Left, D::West},
    // On the south wall up and down climb; left and right move along it.
    {"south-east", kSouthEast, O::SouthOfTile, ScreenKey::Up, D::North},
    {"south-east", kSouthEast, O::SouthOfTile, ScreenKey::Down, D::South},
    {"south-east", kSouthEast, O::SouthOfTile, ScreenKey::Right, D::East},
    {"south-east", kSouthEast, O::SouthOfTile, ScreenKey::Left, D::West},
    // On the east wall West is up it and North runs along it.
    {"south-east", kSouthEast, O::EastOfTile, ScreenKey::Up, D::West},
    {"south-east", kSouthEast, O::EastOfTile, ScreenKey::Down, D::East},
    {"south-east", kSouthEast, O::EastOfTile, ScreenKey::Right, D::North},
    {"south-east", kSouthEast, O::EastOfTile, ScreenKey::Left, D::South},
    {"south-west", kSouthWest, O::OnTile, ScreenKey::Up, D::East},
    {"south-west", kSouthWest, O::OnTile, ScreenKey::Right, D::South},
    {"south-west", kSouthWest, O::OnTile, ScreenKey::Down, D::West},
    {"south-west", kSouthWest, O::OnTile, ScreenKey::Left, D::North},
    // Seen square on, no tie to settle: the keys are the compass.
    {"south", kSouth, O::OnTile, ScreenKey::Up, D::North},
    {"south", kSouth, O::OnTile, ScreenKey::Right, D::East},
    {"south", kSouth, O::SouthOfTile, ScreenKey::Right, D::East},
    {"south", kSouth, O::SouthOfTile, ScreenKey::Up, D::North},
};

class KeyboardMappingTest : public EngineTest {
protected:
    KeyboardMappingTest() { engine::Screen::Current().SetSize(kScreen.x, kScreen.y); }
    engine::Camera& CameraLookingAt(glm::vec3 target, glm::vec3 fromOffset) {
        engine::GameObject& go = engine().CreateObject("Main Camera");
        go.transform().SetPosition(target + fromOffset);
        go.transform().LookAt(target, {0, 1, 0});
        auto& camera = go.AddComponent<engine::Camera>();
        camera.SetFieldOfView(35.0f);
        return camera;
    }
};

TEST_F(KeyboardMappingTest, EachKeyStepsTheWayItPointsOnScreen) {
    for (const KeyCase& c : kCases) {
        SCOPED_TRACE(fmt::format("{} camera, face {}, key {}", c.camera, static_cast<int>(c.face), KeyName(c.key)));
        // Anywhere on screen, not only at its centre: perspective must not flip a tie.
        for (glm::vec3 hero : {glm::vec3(0, 0.5f, 0), glm::vec3(3, 2.5f, 2)}) {
            for (glm::vec3 look : {glm::vec3(0), glm::vec3(2, 0, -1.5f)}) {
                engine::Camera& camera = CameraLookingAt(hero + look, c.cameraOffset);
                EXPECT_EQ(ScreenDirectionToStep(app::StepDirection(c.key), camera, hero, c.face), c.direction);
                engine::Destroy(&camera.gameObject());
                Step();
            }
        }
    }
}

TEST(KeyboardKeysTest, ArrowsAndWasdAreTheScreenKeys) {
    EXPECT_EQ(app::ScreenKeyFor(SDLK_UP), ScreenKey::Up);
    EXPECT_EQ(app::ScreenKeyFor(SDLK_w), ScreenKey::Up);
    EXPECT_EQ(app::ScreenKeyFor(SDLK_d), ScreenKey::Right);
    EXPECT_EQ(app::ScreenKeyFor(SDLK_s), ScreenKey::Down);
    EXPECT_EQ(app::ScreenKeyFor(SDLK_LEFT), ScreenKey::Left);
    EXPECT_EQ(app::ScreenKeyFor(SDLK_q), std::nullopt);
    EXPECT_EQ(app::ScreenKeyFor(SDLK_ESCAPE), std::nullopt);
}

// The camera's projection draws a point where the renderer does, so a key's step is measured
// on the picture the player sees.
TEST_F(KeyboardMappingTest, TheCameraProjectsAsTheRendererDraws) {
    engine::Camera& camera = CameraLookingAt({0, 0.5f, 0}, kSouthEast);
    const engine::CameraView view = camera.view();
    const glm::mat4 toClip = platform::GlProjectionMatrix(view, static_cast<float>(kScreen.x) / kScreen.y) * platform::GlViewMatrix(view);
    for (glm::vec3 p : {glm::vec3(0, 0.5f, 0), glm::vec3(2, 0, 1), glm::vec3(-1, 3, 2), glm::vec3(4, -1, -2)}) {
        const glm::vec4 clip = toClip * glm::vec4(p, 1.0f);
        const glm::vec2 drawn = (glm::vec2(clip) / clip.w * 0.5f + 0.5f) * glm::vec2(kScreen);
        EXPECT_LT(glm::distance(glm::vec2(camera.WorldToScreenPoint(p)), drawn), 1e-2f) << fmt::format("({}, {}, {})", p.x, p.y, p.z);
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

// Right at the floor's end takes the hero over the edge onto its east face. Up pressed while he
// goes is read on the wall, where it climbs (West), not on the top he left, where it meant North
// (along the wall, where there is nothing).
TEST_F(SandboxKeysTest, APressDuringAStepIsReadWithTheFaceTheHeroIsOnWhenItIsPlayed) {
    for (int step = 0; step < 2; ++step) {
        TapKey(SDLK_RIGHT);
        Frames(4);
        ASSERT_TRUE(Settled());
    }
    ASSERT_EQ(HeroColumn(), 2);
    TapKey(SDLK_RIGHT);
    Frames(4);
    ASSERT_FALSE(input->IsReadyForInput()) << "the step over the edge is playing";
    ASSERT_EQ(grid->CurrentOrientation(), O::EastOfTile);
    TapKey(SDLK_UP);
    Frames(4);
    ASSERT_TRUE(input->HasBufferedInputs());
    ASSERT_TRUE(session.engine().RunUntil([&] { return !input->HasBufferedInputs(); }, 600));
    ASSERT_TRUE(Settled());
    EXPECT_EQ(grid->CurrentOrientation(), O::OnTile) << "up the wall, back on top";
    EXPECT_EQ(HeroColumn(), 2);
    EXPECT_EQ(log.Count("All Turns Ended"), 4);
}

// A press is read when the input manager takes it, never as the drag its face made when it was
// pressed: here Left is pressed on top of the floor's end in the very frame the waiting Right
// takes the hero over the edge onto the east face. Read on top, Left (West, the drag up-left)
// would climb him straight back up the wall; taken with the wall face, it finds the buffer
// full and is dropped, as any input beyond the one waiting is.
TEST_F(SandboxKeysTest, APressAsTheHeroChangesFaceNeverStepsByTheFaceHeLeft) {
    TapKey(SDLK_RIGHT);
    Frames(4);
    ASSERT_TRUE(Settled());
    TapKey(SDLK_RIGHT);   // to the floor's end
    Frames(4);
    TapKey(SDLK_RIGHT);   // waits, then goes over the edge
    Frames(4);
    ASSERT_TRUE(input->HasBufferedInputs());
    ASSERT_TRUE(session.engine().RunUntil([&] { return input->IsReadyForInput(); }, 600));
    ASSERT_TRUE(input->HasBufferedInputs()) << "ready, the waiting press not yet taken";
    ASSERT_EQ(grid->CurrentOrientation(), O::OnTile);
    TapKey(SDLK_LEFT);
    Frames(10);
    ASSERT_TRUE(Settled());
    Frames(10);
    ASSERT_TRUE(Settled());
    EXPECT_EQ(HeroColumn(), 2);
    EXPECT_EQ(grid->CurrentOrientation(), O::EastOfTile);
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
