// The user-interface model headless: layout on several screens, hit-testing and touch
// capture, widgets, keyboard focus, colour markup and what is handed to the renderer.
#include "core_util.h"
#include "engine/render/RenderList.h"

#include <gmock/gmock.h>

#include <algorithm>
#include "engine/input/Touchscreen.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextMarkup.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UISystem.h"

using namespace engine;

namespace {

// Receives the widget callbacks. Clicks are only totalled, while slider and toggle notifications
// are kept in order, so a test can check both the values and that there were no extra ones.
struct ClickCounter {
    int clicks = 0;
    std::vector<float> values;
    std::vector<bool> toggles;
    void Click() { ++clicks; }
    void Value(float v) { values.push_back(v); }
    void Flag(bool b) { toggles.push_back(b); }
};

class UITest : public CoreTest {
protected:
    // At 1280x720 one canvas unit is one pixel, so a position given from the centre becomes a
    // touch point by adding (640, 360). Tests that change the screen size lose that shortcut.
    UITest() {
        engine.GetService<Screen>().SetSize(1280, 720);
        canvasObject = &engine.CreateObject("Canvas");
        canvas = &canvasObject->AddComponent<Canvas>();
    }

    // A null parent means the fixture's canvas. Positions and sizes are in canvas units with y
    // pointing up, and the size is added to the span between the anchors, so equal anchors make it
    // the plain size.
    GameObject& Element(const std::string& name, GameObject* parent, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 position,
                        glm::vec2 size, glm::vec2 pivot = glm::vec2(0.5f)) {
        GameObject& go = engine.CreateObject(name, &(parent ? parent : canvasObject)->transform());
        auto& rt = go.AddComponent<RectTransform>();
        rt.SetAnchors(anchorMin, anchorMax);
        rt.SetAnchoredPosition(position);
        rt.SetSizeDelta(size);
        rt.SetPivot(pivot);
        return go;
    }
    // Buttons made here share one counter, so a click count tells that some button fired but not
    // which one.
    Button& MakeButton(const std::string& name, glm::vec2 position, glm::vec2 size = {200, 80}) {
        GameObject& go = Element(name, nullptr, glm::vec2(0.5f), glm::vec2(0.5f), position, size);
        go.AddComponent<Image>();
        auto& button = go.AddComponent<Button>();
        button.onClick().AddListener(UIEvent<>::Handler::Bind<&ClickCounter::Click>(&counter));
        return button;
    }
    // Runs the layout before reading, so a screen size, active flag or anchor changed just before
    // the call is already reflected. The result is in pixels, not canvas units.
    ScreenRect RectOf(GameObject& go) {
        ui().UpdateLayout();
        return go.GetComponent<RectTransform>()->screenRect();
    }
    UISystem& ui() { return engine.GetService<UISystem>(); }
    Touchscreen& touches() { return engine.GetService<Touchscreen>(); }
    // Press and release each get their own engine step, so the UI sees the finger down in one
    // frame and up in a later one.
    void Tap(glm::vec2 at, glm::vec2 upAt) {
        touches().FingerDown(1, at);
        engine.Step();
        touches().FingerUp(1, upAt);
        engine.Step();
    }

    GameObject* canvasObject;
    Canvas* canvas;
    ClickCounter counter;
};

TEST_F(UITest, AnchoredRectanglesHoldOnLandscapePortraitAnd4K) {
    // A 96-unit button 40 units in from the top-right corner, and a bar stretched along the bottom.
    GameObject& corner = Element("corner", nullptr, {1, 1}, {1, 1}, {-40, -40}, {96, 96}, {1, 1});
    // Stretched horizontally, the -40 width means 40 less than the parent, 20 off each side. At
    // 1080x1920 that runs from x = 30 to 1050, with the bottom at 30 and a height of 90.
    GameObject& bar = Element("bar", nullptr, {0, 0}, {1, 0}, {0, 20}, {-40, 60}, {0.5f, 0});
    struct Case {
        int w, h;
        float scale;
    };
    // The expected scale equals the shorter side over 720 in these cases, so the portrait screen
    // gives 1080 / 720 = 1.5 and not 1080 / 1280.
    for (Case c : {Case{1280, 720, 1.0f}, Case{1080, 1920, 1.5f}, Case{3840, 2160, 3.0f}}) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        engine.GetService<Screen>().SetSize(c.w, c.h);
        const ScreenRect r = RectOf(corner);
        EXPECT_FLOAT_EQ(r.max.x, c.w - 40 * c.scale);
        EXPECT_FLOAT_EQ(r.max.y, c.h - 40 * c.scale);
        EXPECT_FLOAT_EQ(r.size().x, 96 * c.scale);
        const ScreenRect b = RectOf(bar);
        EXPECT_FLOAT_EQ(b.min.x, 20 * c.scale);
        EXPECT_FLOAT_EQ(b.max.x, c.w - 20 * c.scale);
        EXPECT_FLOAT_EQ(b.min.y, 20 * c.scale);
        EXPECT_FLOAT_EQ(b.size().y, 60 * c.scale);
    }
}

TEST_F(UITest, GridFitsColumnsToTheWidthAndCentresTheLastRow) {
    GameObject& grid = Element("grid", nullptr, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    auto& group = grid.AddComponent<LayoutGroup>();
    group.SetKind(LayoutKind::Grid);
    group.SetCellSize({340, 100});
    group.SetSpacing({20, 20});
    std::vector<GameObject*> cells;
    // The cells ask for 10 x 10 at the corner; the group's cell size and placement must override
    // both.
    for (int i = 0; i < 4; ++i) cells.push_back(&Element("cell" + std::to_string(i), &grid, {0, 0}, {0, 0}, {0, 0}, {10, 10}));
    // 1280 wide: three columns (3 x 340 + 2 x 20 = 1060), the fourth centred below the second.
    EXPECT_FLOAT_EQ(RectOf(*cells[0]).size().x, 340.0f);
    // The row of 1060 starts at (1280 - 1060) / 2 = 110, so the second centre is 110 + 340 + 20 +
    // 170 = 640. A fourth column would need 1420.
    EXPECT_FLOAT_EQ(RectOf(*cells[1]).center().x, 640.0f);
    EXPECT_FLOAT_EQ(RectOf(*cells[3]).center().x, 640.0f);
    EXPECT_FLOAT_EQ(RectOf(*cells[0]).min.y - RectOf(*cells[3]).max.y, 20.0f);
    // A portrait phone (720 units wide): two columns.
    engine.GetService<Screen>().SetSize(1080, 1920);
    // Two columns take 700 of the 720 units and three would need 1060. The centres fall at 180 and
    // 540 units, or 270 and 810 pixels, either side of the middle at 540.
    EXPECT_LT(RectOf(*cells[0]).center().x, 540.0f);
    EXPECT_GT(RectOf(*cells[1]).center().x, 540.0f);
    EXPECT_FLOAT_EQ(RectOf(*cells[2]).center().x, RectOf(*cells[0]).center().x);
    // A hidden cell leaves no gap.
    cells[1]->SetActive(false);
    // With the second cell hidden, the third moves up into the first row's right-hand column.
    EXPECT_GT(RectOf(*cells[2]).center().x, 540.0f);
}

TEST_F(UITest, ATouchOnAWidgetIsTheUIsAndNeverReachesTheTouchControls) {
    Button& button = MakeButton("Play", {0, 0});
    const glm::vec2 centre(640, 360);
    touches().FingerDown(1, centre);
    engine.Step();
    EXPECT_TRUE(button.isPressed());
    EXPECT_FALSE(touches().primaryTouchActive());   // the hero's controls saw nothing
    // The button spans x 540 to 740, so 940 is well outside, yet the finger stays captured by the
    // UI until it lifts.
    touches().FingerMove(1, centre + glm::vec2(300, 0));   // dragged off: no longer looks pressed
    engine.Step();
    EXPECT_FALSE(button.isPressed());
    touches().FingerUp(1, centre + glm::vec2(300, 0));
    engine.Step();
    EXPECT_EQ(counter.clicks, 0);   // released off the button: no click
    // Released at x = 660, still inside the button: a small slide during the tap does not cancel
    // the click.
    Tap(centre, centre + glm::vec2(20, 0));
    EXPECT_EQ(counter.clicks, 1);
    // Beside the button the touch belongs to the game.
    touches().FingerDown(1, {100, 100});
    engine.Step();
    EXPECT_TRUE(touches().primaryTouchActive());
    touches().FingerUp(1, {100, 100});
    engine.Step();
}

TEST_F(UITest, ANonInteractableWidgetShieldsButDoesNothingAndTheTopmostTakesTheTouch) {
    Button& below = MakeButton("Below", {0, 0});
    Button& above = MakeButton("Above", {50, 0});
    // Below spans x 540 to 740 and Above 590 to 790. Both contain 700, where the later sibling
    // wins; only Below contains 560.
    EXPECT_EQ(ui().SelectableAt({700, 360}), &above);
    EXPECT_EQ(ui().SelectableAt({560, 360}), &below);
    above.SetInteractable(false);
    // Below also lies under this point, and the shared counter staying at zero shows that the
    // touch did not fall through to it.
    Tap({700, 360}, {700, 360});
    EXPECT_EQ(counter.clicks, 0);
    EXPECT_FALSE(above.Press());
    // A canvas with a higher sort order is above, whatever the tree order.
    GameObject& overlay = engine.CreateObject("Overlay");
    overlay.AddComponent<Canvas>().SetSortOrder(5);
    GameObject& panel = Element("Panel", &overlay, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    panel.AddComponent<Image>();
    EXPECT_EQ(ui().Raycast({560, 360}), &panel);
    panel.GetComponent<Image>()->SetRaycastTarget(false);   // a fade image lets touches through
    EXPECT_EQ(ui().Raycast({560, 360}), &below.gameObject());
    // The panel still covers this point but is no longer a target, and the bare canvas does not
    // count as a hit.
    EXPECT_EQ(ui().Raycast({10, 10}), nullptr);
}

TEST_F(UITest, SlidersAndTogglesNotifyPlayerChangesOnly) {
    GameObject& go = Element("Volume", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 40});
    go.AddComponent<Image>();
    auto& slider = go.AddComponent<Slider>();
    slider.onValueChanged().AddListener(UIEvent<float>::Handler::Bind<&ClickCounter::Value>(&counter));
    // Starting at 0.5 makes the first touch, at the left end, a real change to 0 that must be
    // notified.
    slider.SetValueWithoutNotify(0.5f);
    EXPECT_TRUE(counter.values.empty());
    touches().FingerDown(1, {440, 360});   // the left end
    engine.Step();
    // The track runs from x = 440 to 840, so (740 - 440) / 400 = 0.75.
    touches().FingerMove(1, {740, 360});   // three quarters along
    engine.Step();
    touches().FingerMove(1, {2000, 360});  // beyond the end: clamped
    engine.Step();
    touches().FingerUp(1, {2000, 360});
    engine.Step();
    // Exactly three values: neither the silent set nor lifting the finger adds one.
    EXPECT_THAT(counter.values, testing::ElementsAre(0.0f, 0.75f, 1.0f));
    slider.SetValue(1.0f);   // no change, no notification
    EXPECT_EQ(counter.values.size(), 3u);

    GameObject& t = Element("Mute", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 200}, {60, 60});
    GameObject& check = Element("Check", &t, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    auto& toggle = t.AddComponent<Toggle>();
    toggle.onValueChanged().AddListener(UIEvent<bool>::Handler::Bind<&ClickCounter::Flag>(&counter));
    // Fixes the starting state without a notification, so the single tap must produce exactly one
    // true.
    toggle.SetIsOnWithoutNotify(false);
    (void)check;
    Tap({640, 560}, {640, 560});
    EXPECT_TRUE(toggle.isOn());
    EXPECT_THAT(counter.toggles, testing::ElementsAre(true));
}

TEST_F(UITest, KeyboardFocusMovesByDirectionTabsInOrderAndSubmits) {
    Button& top = MakeButton("Top", {0, 100});
    Button& bottom = MakeButton("Bottom", {0, -100});
    Button& right = MakeButton("Right", {300, -100});
    EXPECT_EQ(ui().focused(), nullptr);
    EXPECT_TRUE(ui().Navigate(UINavigation::Down));   // nothing focused yet: the first widget
    EXPECT_EQ(ui().focused(), &top);
    // Bottom and Right are equally far down; Bottom wins because it is straight below, while Right
    // is 300 units to the side.
    ui().Navigate(UINavigation::Down);
    EXPECT_EQ(ui().focused(), &bottom);
    ui().Navigate(UINavigation::Right);
    EXPECT_EQ(ui().focused(), &right);
    ui().Navigate(UINavigation::Right);   // nothing further: focus stays
    EXPECT_EQ(ui().focused(), &right);
    ui().FocusNext(false);   // wraps round to the first
    EXPECT_EQ(ui().focused(), &top);
    EXPECT_TRUE(ui().Submit());
    EXPECT_EQ(counter.clicks, 1);
    // A hidden or disabled widget loses focus and is skipped.
    top.gameObject().SetActive(false);
    EXPECT_EQ(ui().focused(), nullptr);
    bottom.SetInteractable(false);
    // With no focus left, the search starts from the first widget, passes the hidden Top and the
    // disabled Bottom, and lands on Right.
    ui().FocusNext(false);
    EXPECT_EQ(ui().focused(), &right);
    // The focus ring is drawn around the focused widget.
    RenderList list;
    ui().Collect(list);
    EXPECT_TRUE(std::any_of(list.rects.begin(), list.rects.end(), [](const RectItem& r) { return r.outline > 0.0f; }));
}

TEST_F(UITest, CollectedShapesAndTextsKeepTreeOrderAndScale) {
    engine.GetService<Screen>().SetSize(2560, 1440);   // 2 pixels a unit
    Button& button = MakeButton("Play", {0, 0});
    GameObject& label = Element("Label", &button.gameObject(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
    label.AddComponent<Text>().SetText("Play");
    button.SetInteractable(false);
    RenderList list;
    ui().Collect(list);
    // One rectangle only, the button's image: nothing is focused, so no ring is added.
    ASSERT_EQ(list.rects.size(), 1u);
    ASSERT_EQ(list.texts.size(), 1u);
    // The lower order is drawn first, which keeps the label on top of its button.
    EXPECT_LT(list.rects[0].order, list.texts[0].order);
    EXPECT_FLOAT_EQ(list.texts[0].size, 56.0f);
    // The label fills its 200-unit button, so its box is 200 x 2 = 400 pixels wide. The text size
    // of 56 is likewise 28 units doubled.
    EXPECT_FLOAT_EQ(list.texts[0].boxMax.x - list.texts[0].boxMin.x, 400.0f);
    EXPECT_LT(list.texts[0].color.a, 1.0f);   // dimmed with its disabled button
}

TEST(UITextMarkup, ColourSpansNestAndMalformedTagsStayAsWritten) {
    // The alpha of green is the byte 80 hex, 128 of 255. Colours are compared exactly below, so
    // the parser has to arrive at the same float.
    const glm::vec4 white(1.0f), red(1, 0, 0, 1), green(0, 1, 0, 128.0f / 255.0f);
    struct Case {
        const char* text;
        std::vector<TextRun> runs;
    };
    // A closing tag returns to the enclosing colour, not to the base one, so the nested case ends
    // in red. When an opening tag is malformed, its closing tag stays in the text as well, and the
    // whole string remains one run.
    const Case cases[] = {
        {"plain", {{"plain", white}}},
        {"a <color=#FF0000>red</color> b", {{"a ", white}, {"red", red}, {" b", white}}},
        {"<color=#FF0000>r<color=#00FF0080>g</color>r</color>", {{"r", red}, {"g", green}, {"r", red}}},
        {"1 < 2 <b>", {{"1 < 2 <b>", white}}},
        {"<color=#XYZ>x</color>", {{"<color=#XYZ>x</color>", white}}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto runs = ParseColorMarkup(c.text, white);
        // Must be an assertion that stops the test, since the loop below indexes both lists by the
        // same count.
        ASSERT_EQ(runs.size(), c.runs.size());
        for (std::size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i].text, c.runs[i].text);
            EXPECT_EQ(runs[i].color, c.runs[i].color);
        }
    }
    EXPECT_EQ(StripColorMarkup("<color=#FFFFFF>Charges</color>: 2"), "Charges: 2");
}

}  // namespace
