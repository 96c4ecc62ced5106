// The two touch action sets the game carries as text: what the input manager and the dialogue
// rely on, and the callback objects.
#include "game/input/InputAction_Map.h"
#include "game/input/UI_TochControlls.h"

#include "engine/core/Errors.h"
#include "engine/input/Touchscreen.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Puts simulated finger events into the engine's touchscreen and checks how two action sets turn
// them into started, performed and canceled callbacks. Finger calls come first and a Step follows,
// after which the tests read the outcome. Handlers write to a journal or count calls in a listener
// object, so a test can compare what was heard with what was expected. A set is enabled before it
// is expected to report touches. Lookups by name and the adding, replacing and removing of
// callback objects are checked as well.
class TouchSetTest : public EngineTest {
protected:
    engine::Touchscreen& touch() { return engine().GetService<engine::Touchscreen>(); }
};

struct Journal {
    std::vector<std::string> lines;
    // The returned lambda keeps a pointer to this journal, so the journal must stay in place for
    // as long as a handler can still fire.
    auto Note(std::string what) {
        return [this, what](const engine::CallbackContext& c) {
            lines.push_back(what + " " + engine::ToString(c.phase()));
        };
    }
};

TEST_F(TouchSetTest, GameplayPressStartsOnTouchAndIsCancelledOnLift) {
    InputAction_Map map;
    Journal journal;
    auto& press = map.Touch_Input().TouchPress();
    auto note = journal.Note("press");
    // Only started and canceled are hooked up, so the journal says nothing about performed.
    press.started += engine::InputActionEvent::Handler::Lambda(note);
    press.canceled += engine::InputActionEvent::Handler::Lambda(note);
    map.Enable();
    EXPECT_TRUE(map.Touch_Input().enabled());

    touch().FingerDown(0, {100, 200});
    Step();
    EXPECT_EQ(map.Touch_Input().TouchPosition().ReadValue<glm::vec2>(), glm::vec2(100, 200));
    touch().FingerMove(0, {180, 120});
    Step();
    EXPECT_EQ(map.Touch_Input().TouchPosition().ReadValue<glm::vec2>(), glm::vec2(180, 120));
    touch().FingerUp(0, {180, 120});
    Step();
    // The move in between adds no line: one press gives one start and one cancel.
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"press Started", "press Canceled"}));

    map.Disable();
    touch().FingerDown(0, {1, 1});
    touch().FingerUp(0, {1, 1});
    Step();
    EXPECT_EQ(journal.lines.size(), 2u) << "a disabled set hears nothing";
}

TEST_F(TouchSetTest, DialoguePressIsPerformedOnACompletedTap) {
    UI_TochControlls dialogue;
    Journal journal;
    auto note = journal.Note("tap");
    dialogue.Touch().TouchPress().performed += engine::InputActionEvent::Handler::Lambda(note);
    dialogue.Enable();
    touch().FingerDown(0, {300, 300});
    Step();
    // Touching down is not enough; the tap is performed on the lift, and a lift 2 across and 1 up
    // from the start still counts.
    EXPECT_TRUE(journal.lines.empty());
    touch().FingerUp(0, {302, 301});
    Step();
    EXPECT_EQ(journal.lines, std::vector<std::string>{"tap Performed"});

    // A drag is no tap.
    touch().FingerDown(0, {300, 300});
    Step();
    touch().FingerMove(0, {400, 300});
    touch().FingerUp(0, {400, 300});
    Step();
    // The finger travelled 100 this time, so the count stays at the 1 left by the tap.
    EXPECT_EQ(journal.lines.size(), 1u);
}

TEST_F(TouchSetTest, BothSetsAreFoundByName) {
    InputAction_Map map;
    UI_TochControlls dialogue;
    EXPECT_EQ(map.asset->name(), "InputAction_Map");
    EXPECT_EQ(dialogue.asset->name(), "UI_TochControlls");
    // Comparing addresses shows that the lookup returns the set's own action, by a path with the
    // map's name here and by the bare action name below.
    EXPECT_EQ(map.FindAction("Touch_Input/TouchPosition"), &map.Touch_Input().TouchPosition());
    EXPECT_EQ(dialogue.FindAction("TouchPress"), &dialogue.Touch().TouchPress());
    EXPECT_TRUE(map.controlSchemes().empty());
    EXPECT_EQ(map.GetEnumerator().size(), 2u);
    EXPECT_EQ(map.bindings().size(), 2u);
    // With true as the second argument, an unknown name throws.
    EXPECT_THROW(map.FindAction("Touch_Input/Missing", true), engine::NotFound);
}

// Counts calls per action whatever their phase, which is why the test below checks a count for
// growth and not for an exact value.
class TouchListener : public InputAction_Map::ITouch_InputActions {
public:
    int position = 0, press = 0;
    void OnTouchPosition(const engine::CallbackContext&) override { ++position; }
    void OnTouchPress(const engine::CallbackContext&) override { ++press; }
};

TEST_F(TouchSetTest, CallbackObjectsAreRegisteredOnceAndRemovedCleanly) {
    InputAction_Map map;
    TouchListener a, b;
    auto view = map.Touch_Input();
    auto& press = view.TouchPress();
    view.AddCallbacks(&a);
    view.AddCallbacks(&a);        // already there
    view.AddCallbacks(nullptr);   // absent
    // One object takes one handler in each of the three phases, so 3 is the sum for a single
    // registration; a second one for the same object would make it 6.
    EXPECT_EQ(press.started.size() + press.performed.size() + press.canceled.size(), 3u);
    EXPECT_EQ(view.TouchPosition().started.size(), 1u);

    map.Enable();
    touch().FingerDown(0, {10, 10});
    Step();
    EXPECT_GT(a.press, 0);
    EXPECT_GT(a.position, 0);

    view.SetCallbacks(&b);        // a goes, b comes
    EXPECT_EQ(press.started.size(), 1u);
    // The count is kept before the lift, so that the lift can be shown to reach b and no longer a.
    const int pressesOfA = a.press;
    touch().FingerUp(0, {10, 10});
    Step();
    EXPECT_EQ(a.press, pressesOfA);
    EXPECT_GT(b.press, 0);

    view.RemoveCallbacks(&b);
    view.RemoveCallbacks(&b);     // not registered any more: nothing happens
    EXPECT_EQ(press.started.size() + press.canceled.size() + view.TouchPosition().performed.size(), 0u);
}

}  // namespace
