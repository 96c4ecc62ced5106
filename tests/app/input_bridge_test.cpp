// The window's input as the touch screen sees it: the left mouse button as finger 0 (a drag
// a swipe, a click a tap), touches as fingers of their own, the drawable's size as the
// screen's, and the keys that work the menus.
#include "app/InputBridge.h"
#include "engine/content/SceneFile.h"
#include "engine/core/Find.h"
#include "engine/render/RenderList.h"
#include "engine/ui/UISystem.h"
#include "game/levels/SettingsManager.h"
#include "engine/input/Touchscreen.h"
#include "engine/render/Screen.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using engine::TouchControl;

class InputBridgeTest : public EngineTest {
protected:
    engine::Touchscreen& touches() { return engine().GetService<engine::Touchscreen>(); }
    glm::vec2 Position() { return touches().ReadVector(TouchControl::Position); }
    glm::vec2 StartPosition() { return touches().ReadVector(TouchControl::StartPosition); }
    float Tap() { return touches().ReadFloat(TouchControl::Tap); }

    app::InputBridge bridge{engine()};
};

TEST_F(InputBridgeTest, AMouseDragIsOneTouchFromPressToRelease) {
    bridge.OnMouseMove({10, 10});   // no button: no touch
    bridge.OnMouseButtonDown(SDL_BUTTON_LEFT, {100, 100});
    Step();
    EXPECT_TRUE(touches().primaryTouchActive());
    EXPECT_EQ(Position(), glm::vec2(100, 100));
    EXPECT_EQ(touches().ReadFloat(TouchControl::Press), 1.0f);

    bridge.OnMouseMove({130, 120});
    bridge.OnMouseMove({160, 160});
    Step();
    EXPECT_EQ(Position(), glm::vec2(160, 160));
    EXPECT_EQ(StartPosition(), glm::vec2(100, 100));

    bridge.OnMouseButtonUp(SDL_BUTTON_LEFT, {160, 160});
    Step();
    EXPECT_FALSE(touches().primaryTouchActive());
    EXPECT_EQ(touches().activeTouchCount(), 0u);
    EXPECT_EQ(Position(), glm::vec2(160, 160));
    EXPECT_EQ(Tap(), 0.0f) << "a drag is not a tap";
    EXPECT_FALSE(bridge.AnyFingerDown());
}

TEST_F(InputBridgeTest, AClickIsATapWhereItWasMade) {
    bridge.OnMouseButtonDown(SDL_BUTTON_LEFT, {50, 60});
    bridge.OnMouseButtonUp(SDL_BUTTON_LEFT, {51, 60});
    Step();
    EXPECT_EQ(Tap(), 1.0f);
    EXPECT_EQ(StartPosition(), glm::vec2(50, 60));
}

TEST_F(InputBridgeTest, OtherButtonsAndStrayReleasesTouchNothing) {
    bridge.OnMouseButtonDown(SDL_BUTTON_RIGHT, {50, 60});
    bridge.OnMouseButtonUp(SDL_BUTTON_RIGHT, {50, 60});
    bridge.OnMouseButtonUp(SDL_BUTTON_LEFT, {70, 80});   // pressed outside the window
    bridge.OnFingerMove(7, {70, 80});                     // a finger we never saw go down
    bridge.OnFingerUp(7, {70, 80});
    Step();
    EXPECT_EQ(touches().activeTouchCount(), 0u);
    EXPECT_EQ(Position(), glm::vec2(0, 0));
    EXPECT_EQ(Tap(), 0.0f);
}

TEST_F(InputBridgeTest, EachFingerAndTheMouseAreTouchesOfTheirOwn) {
    const std::int64_t a = 0x7fff'0000'0001, b = 3;   // SDL's ids are anything
    bridge.OnFingerDown(a, {100, 100});
    bridge.OnFingerDown(b, {300, 300});
    bridge.OnMouseButtonDown(SDL_BUTTON_LEFT, {500, 500});
    Step();
    EXPECT_EQ(touches().activeTouchCount(), 3u);
    EXPECT_EQ(Position(), glm::vec2(100, 100)) << "the first finger down is the primary touch";

    bridge.OnFingerMove(b, {320, 300});
    bridge.OnFingerMove(a, {140, 100});
    bridge.OnFingerUp(b, {320, 300});
    Step();
    EXPECT_EQ(touches().activeTouchCount(), 2u);
    EXPECT_EQ(Position(), glm::vec2(140, 100));

    bridge.OnFingerDown(b, {10, 10});   // the id freed is taken again
    bridge.OnFingerUp(a, {140, 100});
    bridge.OnMouseButtonUp(SDL_BUTTON_LEFT, {500, 500});
    Step();
    EXPECT_EQ(touches().activeTouchCount(), 1u);
    bridge.OnFingerUp(b, {10, 10});
    Step();
    EXPECT_EQ(touches().activeTouchCount(), 0u);
    EXPECT_FALSE(bridge.AnyFingerDown());
}

TEST_F(InputBridgeTest, TheDrawableSizeIsTheScreenSize) {
    bridge.OnResize(2560, 1440);
    EXPECT_EQ(engine::Screen::Current().width(), 2560);
    EXPECT_EQ(engine::Screen::Current().height(), 1440);
    EXPECT_EQ(touches().screenSize(), glm::ivec2(2560, 1440));
}

TEST_F(InputBridgeTest, EscapeWithNothingToGoBackToQuitsWhenPressedTwiceQuickly) {
    bridge.OnKeyDown(SDLK_ESCAPE, false);
    EXPECT_FALSE(bridge.QuitRequested());
    Step(90);   // 1.5 s: too slow for a double press
    bridge.OnKeyDown(SDLK_ESCAPE, false);
    EXPECT_FALSE(bridge.QuitRequested());
    EXPECT_EQ(log.Count("Press Escape again to quit"), 1);
    Step(30);
    bridge.OnKeyDown(SDLK_ESCAPE, true);   // held down: not a second press
    EXPECT_FALSE(bridge.QuitRequested());
    bridge.OnKeyDown(SDLK_ESCAPE, false);
    EXPECT_TRUE(bridge.QuitRequested());
}

TEST_F(InputBridgeTest, MenusWorkFromTheKeyboardWithAVisibleFocus) {
    // The main menu: no hero, so the arrows move the focus; Enter presses what has it.
    engine().SetBuildList({{"MainMenu", "scenes/MainMenu.json", [](engine::Scene& s) { engine::BuildSceneFile(s, "scenes/MainMenu.json"); }}});
    ASSERT_TRUE(engine().LoadScene(0));
    Step();
    engine::UISystem& ui = engine().GetService<engine::UISystem>();
    EXPECT_EQ(ui.focused(), nullptr);
    bridge.OnKeyDown(SDLK_DOWN, false);
    ASSERT_NE(ui.focused(), nullptr);
    const engine::Selectable* first = ui.focused();
    bridge.OnKeyDown(SDLK_RIGHT, false);
    EXPECT_NE(ui.focused(), first);
    bridge.OnKeyDown(SDLK_TAB, false);   // on in drawing order
    EXPECT_NE(ui.focused(), nullptr);
    engine::RenderList list;
    ui.Collect(list);
    EXPECT_TRUE(std::any_of(list.rects.begin(), list.rects.end(), [](const engine::RectItem& r) { return r.outline > 0.0f; }))
        << "the focused widget has its ring";
    // Tab round to the Settings button, and Enter opens the settings screen; Escape closes it.
    engine::GameObject* settings = engine::FindObjectByName("Settings");
    for (int i = 0; i < 100 && ui.focused() != settings->GetComponent<engine::Selectable>(); ++i) bridge.OnKeyDown(SDLK_TAB, false);
    bridge.OnKeyDown(SDLK_RETURN, false);
    auto* panel = engine::FindObjectOfType<SettingsManager>();
    ASSERT_NE(panel, nullptr);
    bridge.OnKeyDown(SDLK_ESCAPE, false);
    EXPECT_FALSE(panel->gameObject().activeInHierarchy());
    EXPECT_FALSE(bridge.QuitRequested());
}

}  // namespace
