/*
 * Drives touch input through action sets parsed from JSON and checks which callbacks fire, in what
 * order and with which values. A test queues finger events on the touchscreen service and then
 * steps the engine, whose input phase evaluates the enabled actions and calls their handlers; a
 * Recorder turns the calls into lines to compare. A set has to be enabled before its actions hear
 * anything. Further tests cover lookup, parse errors, masks, engine teardown, and handlers that
 * unsubscribe, throw or destroy their own set.
 */
#include "core_util.h"
#include "input_documents.h"

#include "engine/core/Errors.h"
#include "engine/input/InputActionAsset.h"
#include "engine/input/Touchscreen.h"

#include <gmock/gmock.h>

using namespace engine;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// Writes "phase" or "phase x,y" (with readPosition, the position action's value at the time).
struct Recorder {
    std::vector<std::string> lines;
    // Optional and not owned; while it is null the lines carry the phase alone.
    InputAction* position = nullptr;
    void On(const CallbackContext& c) {
        std::string line = ToString(c.phase());
        if (position) {
            // Read inside the callback rather than after the step, so the line shows the position
            // that belongs to this event even when several events are handled in one step.
            glm::vec2 p = position->ReadValue<glm::vec2>();
            line += fmt::format(" {},{}", p.x, p.y);
        }
        lines.push_back(line);
    }
    // Delegates bound to the same method and receiver are equal, so calling this again gives a
    // value that removes what Listen added. The receiver is this object, so a Recorder must stay
    // at its address for as long as an action may call it.
    InputActionEvent::Handler Handler() { return InputActionEvent::Handler::Bind<&Recorder::On>(this); }
    void Listen(InputAction& action) {
        action.started += Handler();
        action.performed += Handler();
        action.canceled += Handler();
    }
};

class InputTest : public CoreTest {
protected:
    // The base class has built the engine by the time this runs, and the members here are
    // destroyed before it.
    Touchscreen& touch = engine.GetService<Touchscreen>();
    std::unique_ptr<InputActionAsset> gameplay = InputActionAsset::FromJson(kGameplayActions, "InputAction_Map");
    std::unique_ptr<InputActionAsset> dialogue = InputActionAsset::FromJson(kDialogueActions, "UI_TochControlls");
    // With true a missing action throws, so the dereference never meets a null. The references
    // point into the sets above, which therefore must be declared first, and they may not be used
    // once their set is reset.
    InputAction& position = *gameplay->FindAction("Touch_Input/TouchPosition", true);
    InputAction& press = *gameplay->FindAction("Touch_Input/TouchPress", true);
    InputAction& tap = *dialogue->FindAction("Touch/TouchPress", true);
};

TEST_F(InputTest, BothDocumentsParseAsAuthored) {
    EXPECT_EQ(gameplay->name(), "InputAction_Map");
    ASSERT_EQ(gameplay->actionMaps().size(), 1u);
    EXPECT_EQ(gameplay->actionMaps()[0]->name(), "Touch_Input");
    EXPECT_TRUE(gameplay->controlSchemes().empty());
    EXPECT_EQ(position.type(), InputActionType::PassThrough);
    EXPECT_EQ(position.expectedControlType(), "Vector2");
    EXPECT_TRUE(position.initialStateCheck());
    EXPECT_EQ(press.type(), InputActionType::Button);
    EXPECT_FALSE(press.initialStateCheck());
    ASSERT_EQ(press.bindings().size(), 1u);
    // The path is kept as written, capital P included, although other sets in these tests bind the
    // press in lower case.
    EXPECT_EQ(press.bindings()[0].path, "<Touchscreen>/Press");
    EXPECT_EQ(press.bindings()[0].interactions, "Press");
    EXPECT_EQ(position.bindings()[0].interactions, "Tap");
    EXPECT_EQ(gameplay->bindings().size(), 2u);
    EXPECT_EQ(gameplay->actions().size(), 2u);

    EXPECT_EQ(dialogue->name(), "UI_TochControlls");
    EXPECT_EQ(tap.type(), InputActionType::PassThrough);
    EXPECT_EQ(tap.bindings()[0].path, "<Touchscreen>/primaryTouch/tap");
    EXPECT_EQ(tap.fullName(), "Touch/TouchPress");
    EXPECT_TRUE(dialogue->Contains(&tap));
    EXPECT_FALSE(dialogue->Contains(&press));
}

TEST_F(InputTest, ActionsAreFoundByMapAndNameByNameAloneOrById) {
    EXPECT_EQ(gameplay->FindAction("TouchPress"), &press);
    // Names match whatever their case. An id is accepted with or without braces, and in either
    // case as well.
    EXPECT_EQ(gameplay->FindAction("touch_input/touchpress"), &press);
    EXPECT_EQ(gameplay->FindAction("335e8f5b-01df-405b-9950-22924c549bcc"), &press);
    EXPECT_EQ(gameplay->FindAction("{335E8F5B-01DF-405B-9950-22924C549BCC}"), &press);
    EXPECT_EQ(gameplay->FindActionMap("be7071bf-f343-4c1f-a7f9-1526bbe299a6"), gameplay->actionMaps()[0]);
    InputAction* found = nullptr;
    InputBinding mask;
    // The path alone is set, and the binding matches although it also names an interaction: fields
    // left unset in the mask do not take part. The result is an index, so 0 means found.
    mask.path = "<Touchscreen>/Press";
    EXPECT_EQ(gameplay->FindBinding(mask, found), 0);
    EXPECT_EQ(found, &press);
}

TEST_F(InputTest, MissingMapOrActionFailsNamingWhatWasLookedUp) {
    EXPECT_EQ(gameplay->FindActionMap("Touch"), nullptr);
    EXPECT_EQ(gameplay->FindAction("Touch_Input/Swipe"), nullptr);
    // A map name that matches nothing is not skipped over, although the action name by itself
    // would have been found.
    EXPECT_EQ(gameplay->FindAction("Nope/TouchPress"), nullptr);
    // Runs a lookup and returns the text of its NotFound. A lookup that succeeds gives "no error",
    // which equals none of the expected texts, and an exception of another type escapes and fails
    // the test.
    auto message = [](auto&& lookup) {
        try {
            lookup();
        } catch (const NotFound& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    EXPECT_EQ(message([&] { gameplay->FindActionMap("Touch", true); }), "Cannot find action map 'Touch' in 'InputAction_Map'");
    EXPECT_EQ(message([&] { gameplay->FindAction("Touch_Input/Swipe", true); }),
              "Cannot find action 'Touch_Input/Swipe' in 'InputAction_Map'");
    EXPECT_EQ(message([&] { dialogue->actionMaps()[0]->FindAction("TouchPosition", true); }),
              "Cannot find action 'TouchPosition' in map 'Touch'");
}

struct BadDocument {
    const char* what;
    std::string json;
    const char* message;
};

// Wraps the two JSON fragments in a set with a single map M, so a case spells out just the part it
// gets wrong. An empty binding leaves an empty array. The js delimiter matters for fragments such
// as Tap(duration=x), where a parenthesis followed by a quote would end a plain raw string.
std::string OneBinding(const std::string& action, const std::string& binding) {
    return R"js({"name": "Set", "maps": [{"name": "M", "actions": [)js" + action + R"js(], "bindings": [)js" + binding + "]}]}";
}

const std::string kButton = R"js({"name": "A", "type": "Button"})js";

TEST(InputParse, RefusesWhatItCannotHonourNamingThePlace) {
    const BadDocument cases[] = {
        {"malformed", "{\n  \"name\": \"Set\",\n  \"maps\": [,]\n}", "Set.json:3:12: malformed JSON: "},
        {"number too large for a double", R"({"name": "Set", "maps": [1e400]})", "Set.json:1:26: malformed JSON: number overflow"},
        {"map not an object", R"js({"maps": [3]})js", "Set.json: maps[0]: expected an object"},
        {"unknown type", OneBinding(R"js({"name": "A", "type": "Toggle"})js", ""),
         "Set.json: maps[0].actions[0]: \"type\" must be Value, Button or PassThrough (got \"Toggle\")"},
        {"action without name", OneBinding(R"js({"type": "Button"})js", ""), "Set.json: maps[0].actions[0]: missing \"name\""},
        {"unknown control", OneBinding(kButton, R"js({"path": "<Mouse>/leftButton", "action": "A"})js"),
         "Set.json: maps[0].bindings[0]: unknown control path '<Mouse>/leftButton'"},
        {"missing action", OneBinding(kButton, R"js({"path": "<Touchscreen>/press", "action": "B"})js"),
         "Set.json: maps[0].bindings[0]: no action 'B' in map 'M'"},
        {"unknown interaction", OneBinding(kButton, R"js({"path": "<Touchscreen>/press", "action": "A", "interactions": "Hold"})js"),
         "Set.json: maps[0].bindings[0]: unknown interaction 'Hold'"},
        {"two interactions", OneBinding(kButton, R"js({"path": "<Touchscreen>/press", "action": "A", "interactions": "Tap,Press"})js"),
         "Set.json: maps[0].bindings[0]: more than one interaction ('Tap,Press') is not supported"},
        {"bad parameter", OneBinding(kButton, R"js({"path": "<Touchscreen>/press", "action": "A", "interactions": "Tap(duration=x)"})js"),
         "Set.json: maps[0].bindings[0]: parameter 'duration' is not a number ('x')"},
        {"composite", OneBinding(kButton, R"js({"path": "<Touchscreen>/press", "action": "A", "isComposite": true})js"),
         "Set.json: maps[0].bindings[0]: composite bindings are not supported"},
        {"processors", OneBinding(kButton, R"js({"path": "<Touchscreen>/press", "action": "A", "processors": "invert"})js"),
         "Set.json: maps[0].bindings[0]: processors ('invert') are not supported"},
        {"wrong key type", OneBinding(R"js({"name": "A", "type": "Button", "initialStateCheck": "yes"})js", ""),
         "Set.json: maps[0].actions[0]: \"initialStateCheck\" must be true or false"},
        {"duplicate action", OneBinding(kButton + "," + kButton, ""), "Set.json: maps[0].actions[1]: a second action named 'A'"},
        // Text from the file reaches the message in its printable form: a NUL does not cut it off,
        // an escape sequence is not sent to the terminal.
        {"NUL in an interaction", OneBinding(kButton, R"js({"path": "<Touchscreen>/press", "action": "A", "interactions": "Ho\u0000ld"})js"),
         "Set.json: maps[0].bindings[0]: unknown interaction 'Ho\\u0000ld'"},
        {"escape in a type", OneBinding(R"js({"name": "A", "type": "\u001b[31mRed"})js", ""),
         "Set.json: maps[0].actions[0]: \"type\" must be Value, Button or PassThrough (got \"\\u001b[31mRed\")"},
        {"escape in processors", OneBinding(kButton, R"js({"path": "<Touchscreen>/press", "action": "A", "processors": "\u001b]0;x\u0007"})js"),
         "Set.json: maps[0].bindings[0]: processors ('\\u001b]0;x\\u0007') are not supported"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            InputActionAsset::FromJson(c.json, "Set.json");
            // Reached when the parser takes the document without throwing; without this line such
            // a case would pass unnoticed.
            ADD_FAILURE() << "accepted";
        } catch (const InputActionParseError& e) {
            // A substring is enough because the malformed case ends in the parser's own wording,
            // which is not pinned down here.
            EXPECT_THAT(e.what(), HasSubstr(c.message));
        }
    }
}

TEST_F(InputTest, GameplayPressStartsOnFingerDownAndCancelsOnLiftInTheInputPhase) {
    Recorder r;
    r.position = &position;
    r.Listen(press);
    gameplay->Enable();
    touch.FingerDown(0, {100, 200});
    EXPECT_TRUE(r.lines.empty()) << "events wait for the frame's input phase";
    engine.Step();
    // The move changes the position but adds no line: a Button that is already pressed has nothing
    // new to report.
    touch.FingerMove(0, {150, 260});
    engine.Step();
    touch.FingerUp(0, {180, 300});
    engine.Step();
    // A Button with the Press interaction reports started and performed on the press.
    EXPECT_THAT(r.lines, ElementsAre("Started 100,200", "Performed 100,200", "Canceled 180,300"));
}

TEST_F(InputTest, DownAndUpBetweenTwoFramesStillReportBothPositions) {
    Recorder r;
    r.position = &position;
    r.Listen(press);
    gameplay->Enable();
    touch.FingerDown(0, {10, 10});
    touch.FingerUp(0, {90, 10});
    engine.Step();
    // The queued events are handled one after the other, each with its own position. Reading just
    // the final state of the frame would miss the press altogether.
    EXPECT_THAT(r.lines, ElementsAre("Started 10,10", "Performed 10,10", "Canceled 90,10"));
}

TEST_F(InputTest, TouchPositionReadsTheCurrentPositionAndKeepsTheLastAfterTheLift) {
    gameplay->Enable();
    engine.Step();
    EXPECT_EQ(position.ReadValue<glm::vec2>(), glm::vec2(0, 0));
    // The first finger down becomes the primary touch whatever its number, here 3.
    touch.FingerDown(3, {40, 50});
    engine.Step();
    EXPECT_EQ(position.ReadValue<glm::vec2>(), glm::vec2(40, 50));
    touch.FingerMove(3, {41, 70});
    engine.Step();
    EXPECT_EQ(position.ReadValue<glm::vec2>(), glm::vec2(41, 70));
    touch.FingerUp(3, {45, 80});
    engine.Step();
    // The lift brings a position of its own, and that one is kept, not the last move's (41, 70).
    EXPECT_EQ(position.ReadValue<glm::vec2>(), glm::vec2(45, 80));
    EXPECT_FLOAT_EQ(press.ReadValue<float>(), 0.0f);
    // Asking for a type other than the control's throws instead of converting or returning zero.
    EXPECT_THROW(position.ReadValue<float>(), std::invalid_argument);
    EXPECT_THROW(press.ReadValue<glm::vec2>(), std::invalid_argument);
}

TEST_F(InputTest, OnlyThePrimaryTouchMovesThePositionAndPress) {
    Recorder r;
    r.Listen(press);
    gameplay->Enable();
    touch.FingerDown(1, {10, 10});
    touch.FingerDown(2, {500, 500});   // a second finger: not primary
    touch.FingerMove(2, {600, 600});
    engine.Step();
    EXPECT_EQ(position.ReadValue<glm::vec2>(), glm::vec2(10, 10));
    touch.FingerUp(1, {12, 12});
    engine.Step();
    // Finger 2 is still down but does not take over.
    EXPECT_FALSE(touch.primaryTouchActive());
    // A move of the finger left over changes nothing: the position stays at (12, 12), where the
    // primary finger was lifted.
    touch.FingerMove(2, {700, 700});
    engine.Step();
    EXPECT_EQ(position.ReadValue<glm::vec2>(), glm::vec2(12, 12));
    EXPECT_THAT(r.lines, ElementsAre("Started", "Performed", "Canceled"));
}

struct TapCase {
    const char* what;
    int frames;       // frames between down and up (1/60 s each)
    glm::vec2 up;     // down is at (200, 200)
    bool performed;
};

TEST_F(InputTest, DialoguePressPerformsOnACompletedTapOnly) {
    // At 60 frames a second, 12 frames are 0.2 s and still a tap, while 13 are about 0.217 s and
    // too long. The distance is measured in a straight line: a shift of (6, 8) is 10 away and
    // passes, a shift of 11 along one axis fails.
    const TapCase cases[] = {
        {"quick tap", 3, {200, 200}, true},
        {"at the time limit", 12, {200, 200}, true},
        {"held too long", 13, {200, 200}, false},
        {"within the radius", 3, {206, 208}, true},
        {"moved too far", 3, {211, 200}, false},
    };
    Recorder r;
    r.Listen(tap);
    dialogue->Enable();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // One Recorder serves all the cases, so lines from the case before must not be counted
        // again.
        r.lines.clear();
        touch.FingerDown(0, {200, 200});
        engine.StepFrames(c.frames);
        touch.FingerUp(0, c.up);
        // Runs on past the lift, so that a late or second Performed would be counted too.
        engine.StepFrames(3);
        int performed = static_cast<int>(std::count(r.lines.begin(), r.lines.end(), "Performed"));
        EXPECT_EQ(performed, c.performed ? 1 : 0);
    }
}

TEST_F(InputTest, ATapThatWanderedAwayAndBackIsNoTap) {
    Recorder r;
    r.Listen(tap);
    dialogue->Enable();
    touch.FingerDown(0, {200, 200});
    engine.Step();
    // The finger goes 60 away and lifts where it began. Comparing the down and up positions alone
    // would accept this as a tap, so the excursion has to be remembered.
    touch.FingerMove(0, {260, 200});
    engine.Step();
    touch.FingerUp(0, {200, 200});
    engine.StepFrames(2);
    EXPECT_TRUE(r.lines.empty());
}

TEST_F(InputTest, DisabledActionsHearNothingAndReadZero) {
    Recorder r;
    r.Listen(press);
    r.Listen(tap);
    // The fixture parses both sets but enables neither, so the first half of the test runs with
    // both switched off.
    EXPECT_FALSE(gameplay->enabled());
    touch.FingerDown(0, {30, 30});
    engine.Step();
    EXPECT_EQ(position.ReadValue<glm::vec2>(), glm::vec2(0, 0));
    touch.FingerUp(0, {30, 30});
    engine.Step();
    EXPECT_TRUE(r.lines.empty());

    gameplay->Enable();
    dialogue->Enable();
    // Enabled and then disabled again, not merely left off, to check that Disable undoes Enable.
    dialogue->Disable();
    EXPECT_TRUE(gameplay->enabled());
    EXPECT_TRUE(press.enabled());
    EXPECT_FALSE(dialogue->enabled());
    touch.FingerDown(0, {30, 30});
    touch.FingerUp(0, {30, 30});
    engine.Step();
    EXPECT_THAT(r.lines, ElementsAre("Started", "Performed", "Canceled")) << "the tap went to a disabled set";
}

TEST_F(InputTest, DisablingDuringAPressCancelsAndReenablingIgnoresTheHeldFinger) {
    Recorder r;
    r.Listen(press);
    gameplay->Enable();
    touch.FingerDown(0, {30, 30});
    engine.Step();
    // The one Canceled line comes from this call, while the finger is still down. Its real lift
    // follows after the set is enabled again and adds no second one.
    gameplay->Disable();
    EXPECT_EQ(press.phase(), InputActionPhase::Disabled);
    gameplay->Enable();
    engine.Step();   // no initial state check on TouchPress: the held finger starts nothing
    touch.FingerUp(0, {30, 30});
    engine.Step();
    EXPECT_THAT(r.lines, ElementsAre("Started", "Performed", "Canceled"));
}

TEST_F(InputTest, InitialStateCheckReportsAHeldControlOnEnable) {
    auto asset = InputActionAsset::FromJson(
        R"js({"name": "S", "maps": [{"name": "M",
            "actions": [{"name": "Where", "type": "PassThrough", "initialStateCheck": true},
                        {"name": "Held", "type": "Button"}],
            "bindings": [{"path": "<Touchscreen>/position", "action": "Where"},
                         {"path": "<Touchscreen>/press", "action": "Held"}]}]})js",
        "S");
    Recorder where, held;
    where.Listen(*asset->FindAction("Where"));
    held.Listen(*asset->FindAction("Held"));
    // The finger goes down and its event is used up while the set is still disabled, so at Enable
    // the control is held with no event waiting.
    touch.FingerDown(0, {5, 6});
    engine.Step();
    asset->Enable();
    // Nothing new was queued for this step. Where performs because its initial state check looks
    // at the held control; Held has no such check and stays silent.
    engine.Step();
    EXPECT_THAT(where.lines, ElementsAre("Performed"));   // a pass-through action never starts
    EXPECT_TRUE(held.lines.empty());
}

// An enabled set of one Button action "A" on the press, with the given interaction, heard by r.
std::unique_ptr<InputActionAsset> PressButton(const std::string& interactions, Recorder& r) {
    auto asset = InputActionAsset::FromJson(
        R"js({"name": "S", "maps": [{"name": "M", "actions": [{"name": "A", "type": "Button"}],
            "bindings": [{"path": "<Touchscreen>/press", "action": "A", "interactions": ")js" + interactions + R"js("}]}]})js",
        "S");
    // The set keeps handlers that point at r, so r must outlive the returned set. The callers
    // declare their Recorder first for this reason.
    r.Listen(*asset->FindAction("A"));
    asset->Enable();
    return asset;
}

TEST_F(InputTest, TapInteractionCancelsWhenHeldPastItsDuration) {
    Recorder r;
    auto asset = PressButton("Tap(duration=0.1)", r);
    touch.FingerDown(0, {5, 6});
    // Ten frames are about 0.167 s, past the duration of 0.1 s, so the cancel comes while the
    // finger is still down and the later lift adds nothing.
    engine.StepFrames(10);
    EXPECT_THAT(r.lines, ElementsAre("Started", "Canceled"));
    touch.FingerUp(0, {5, 6});
    touch.FingerDown(0, {5, 6});
    // Three frames are 0.05 s, within the duration, so this second touch performs. It also shows
    // that a timed-out tap leaves the action ready for the next one.
    engine.StepFrames(3);
    touch.FingerUp(0, {5, 6});
    engine.Step();
    EXPECT_THAT(r.lines, ElementsAre("Started", "Canceled", "Started", "Performed"));
}

TEST_F(InputTest, PressReleaseOnlyPerformsOnTheLift) {
    Recorder r;
    // With behavior=1 the press gives Started alone, and the lift performs where a plain press
    // would cancel.
    auto asset = PressButton("Press(behavior=1)", r);
    touch.FingerDown(0, {5, 6});
    engine.Step();
    EXPECT_THAT(r.lines, ElementsAre("Started"));
    touch.FingerUp(0, {5, 6});
    engine.Step();
    EXPECT_THAT(r.lines, ElementsAre("Started", "Performed"));
}

// Removes its own handler from the action on the first call, by binding the same method and
// receiver afresh instead of keeping the delegate. The counter tells whether a later press still
// got through.
struct Unsubscriber {
    InputAction* action = nullptr;
    int calls = 0;
    void On(const CallbackContext&) {
        ++calls;
        action->started -= InputActionEvent::Handler::Bind<&Unsubscriber::On>(this);
    }
};

TEST_F(InputTest, AFreshlyBoundDelegateUnsubscribesEvenFromInsideACallback) {
    Recorder r;
    r.Listen(press);
    // Remove reports whether it found a match: true the first time, false once the handler is
    // gone. Since r loses just this one, its lines below have Started and Canceled but no
    // Performed.
    EXPECT_TRUE(press.performed.Remove(r.Handler()));
    EXPECT_FALSE(press.performed.Remove(r.Handler()));
    Unsubscriber u{&press};
    press.started += InputActionEvent::Handler::Bind<&Unsubscriber::On>(&u);
    gameplay->Enable();
    // The second round is what tests the removal: had it not taken effect during the first, calls
    // would reach 2.
    for (int i = 0; i < 2; ++i) {
        touch.FingerDown(0, {1, 1});
        touch.FingerUp(0, {1, 1});
        engine.Step();
    }
    EXPECT_EQ(u.calls, 1);
    EXPECT_THAT(r.lines, ElementsAre("Started", "Canceled", "Started", "Canceled"));
}

TEST_F(InputTest, AHandlerMayDestroyTheSetItListensTo) {
    int calls = 0;
    auto destroySet = [&](const CallbackContext&) {
        ++calls;
        // Destroys the set while one of its actions is still calling this handler. From here on
        // press and position may not be used, and the test does not touch them again.
        gameplay.reset();
    };
    press.started += InputActionEvent::Handler::Lambda(destroySet);
    dialogue->Enable();
    Recorder r;
    r.Listen(tap);
    gameplay->Enable();
    // The press destroys the gameplay set in the middle of the step, with the lift still to be
    // handled. The other set needs both events to complete its tap.
    touch.FingerDown(0, {1, 1});
    touch.FingerUp(0, {1, 1});
    engine.Step();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(gameplay, nullptr);
    EXPECT_THAT(r.lines, ElementsAre("Started", "Performed")) << "the other set still hears the tap";
}

TEST_F(InputTest, AThrowingHandlerIsLoggedAndTheOthersStillRun) {
    auto boom = [](const CallbackContext&) { throw std::runtime_error("boom"); };
    // Subscribed ahead of r: with handlers run in that order, a dispatch that stopped at the
    // exception would cost r its Started line.
    press.started += InputActionEvent::Handler::Lambda(boom);
    Recorder r;
    r.Listen(press);
    gameplay->Enable();
    touch.FingerDown(0, {1, 1});
    engine.Step();
    EXPECT_THAT(r.lines, ElementsAre("Started", "Performed"));
    // The log entry names the exception's text, the phase and the full name of the action, and it
    // appears once for the one failing call.
    EXPECT_EQ(log.Count("boom while executing 'Started' callbacks of 'Touch_Input/TouchPress'"), 1);
}

TEST_F(InputTest, ABindingMaskOrDeviceListSilencesBindings) {
    Recorder r;
    r.Listen(press);
    gameplay->Enable();
    InputBinding mask;
    // The binding of press does not match this group, so the press goes unheard although the set
    // is enabled.
    mask.groups = "Gamepad";
    gameplay->SetBindingMask(mask);
    touch.FingerDown(0, {1, 1});
    engine.Step();
    EXPECT_TRUE(r.lines.empty());
    // An empty optional lifts the mask, so the silence that follows is due to the device list
    // alone.
    gameplay->SetBindingMask(std::nullopt);
    gameplay->SetDevices(std::vector<std::string>{"Keyboard"});
    // Lifts the finger still down from the step before, so that the next down is a fresh press.
    // The same pair is repeated below for the same reason.
    touch.FingerUp(0, {1, 1});
    touch.FingerDown(0, {1, 1});
    engine.Step();
    EXPECT_TRUE(r.lines.empty());
    gameplay->SetDevices(std::vector<std::string>{"Touchscreen"});
    touch.FingerUp(0, {1, 1});
    touch.FingerDown(0, {1, 1});
    engine.Step();
    EXPECT_THAT(r.lines, ElementsAre("Started", "Performed"));
}

TEST_F(InputTest, ScreenSizeIsTheEngineScreen) {
    touch.SetScreenSize({800, 600});
    EXPECT_EQ(touch.screenSize(), glm::ivec2(800, 600));
}

TEST(InputLifetime, ActionsOutlivingTheirEngineDetachQuietly) {
    // There is no CoreTest fixture here, because the engine must end before the set does; the
    // console is therefore silenced by hand.
    Log::SetConsoleEnabled(false);
    auto asset = InputActionAsset::FromJson(kGameplayActions, "InputAction_Map");
    {
        Engine engine;
        asset->Enable();
        // The finger is never lifted, so the engine is destroyed with the set enabled and a press
        // under way.
        engine.GetService<Touchscreen>().FingerDown(0, {1, 1});
        engine.Step();
    }
    // The set was never disabled by hand: the end of the engine did it. The reset that follows has
    // to manage without an engine to detach from.
    EXPECT_FALSE(asset->enabled());
    asset.reset();
}

}  // namespace
