/*
 * Pins down what clips do to transforms and components when an animator or a bare ClipPlayback
 * plays them, and which controllers are refused. Many tests edit the fixture's controller, call
 * Run, set a trigger and step a counted number of frames, then compare the journal, the log or the
 * transforms. Others read controllers from JSON text or asset files, where a graph that cannot run
 * is refused at load. The last two sample playbacks directly at chosen times and demand exactly
 * equal results. Key and event times are fractions of the state's length, not seconds.
 */
#include "anim_util.h"

#include "engine/anim/AnimationEvents.h"
#include "engine/content/EngineTypes.h"
#include "engine/content/Fields.h"
#include "engine/content/Resources.h"
#include "engine/content/TypeRegistry.h"
#include "engine/time/Time.h"

#include <gmock/gmock.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

using namespace engine;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

using T = AnimatorControllerParameterType;

// Takes events through three handler shapes: no argument, the event's floatParameter, or its
// stringParameter. Each note carries the frame count, so a test checks the update an event fell in
// as well as the order.
class Receiver : public Component {
public:
    // Must point at a journal before the first event arrives, because Write goes straight through
    // it.
    std::vector<std::string>* out = nullptr;
    void OnStep() { Write("OnStep"); }
    void OnAttackHit(float strength) { Write(fmt::format("OnAttackHit {}", strength)); }
    void OnSay(const std::string& text) { Write("OnSay " + text); }

private:
    void Write(const std::string& what) { out->push_back(fmt::format("{} at frame {}", what, Time::frameCount())); }
};

// The float and string parameters keep their defaults; a test that needs them sets them on the
// clip's list afterwards.
AnimationEvent Event(float time, std::string function) {
    AnimationEvent e;
    e.time = time;
    e.functionName = std::move(function);
    return e;
}

// Idle lasts one second, so frame n is n/60 of the loop: 0.25 is passed at frame 15 and 0.75 at
// frame 45. The event at 0 fires in the first update and again at frame 60, where the loop wraps;
// 78 frames reach 1.3 and so pass 0.25 once more at frame 75.
TEST_F(AnimTest, EventsFireInTheUpdateThatPassesTheirTimeOnEveryLoop) {
    RegisterAnimationEvent<&Receiver::OnStep>("OnStep");
    RegisterAnimationEvent<&Receiver::OnAttackHit>("OnAttackHit");
    RegisterAnimationEvent<&Receiver::OnSay>("OnSay");
    AnimationClip clip;
    clip.name = "Breathe";
    // The list is out of time order, so the order in the journal has to come from the times. The
    // indices below follow this list: 0 is OnAttackHit, 2 is OnSay.
    clip.events = {Event(0.75f, "OnAttackHit"), Event(0.25f, "OnStep"), Event(0.0f, "OnSay")};
    clip.events[0].floatParameter = 0.5f;
    clip.events[2].stringParameter = "hello";
    // push_back copies the clip, so its events and parameters must be complete by now; the state
    // refers to the copy by name.
    controller.clips.push_back(clip);
    state("Idle").clip = "Breathe";
    auto& receiver = hero.AddComponent<Receiver>();
    receiver.out = &journal;
    receiver.SetEnabled(false);   // events reach disabled components too
    Run();
    engine.StepFrames(78);   // 1.3 loops
    EXPECT_THAT(journal, ElementsAre("OnSay hello at frame 1", "OnStep at frame 15", "OnAttackHit 0.5 at frame 45",
                                     "OnSay hello at frame 60", "OnStep at frame 75"));
}

TEST_F(AnimTest, EventsPassedInOneFastUpdateFireInTimeOrder) {
    RegisterAnimationEvent<&Receiver::OnStep>("OnStep");
    RegisterAnimationEvent<&Receiver::OnAttackHit>("OnAttackHit");
    AnimationClip clip;
    clip.name = "Strike";
    clip.events = {Event(0.9f, "OnStep"), Event(0.2f, "OnAttackHit")};
    controller.clips.push_back(clip);
    state("Walk").clip = "Strike";
    hero.AddComponent<Receiver>().out = &journal;
    Run();
    animator->SetTrigger("Move");
    // Walk is entered here at normal speed and at time 0, so both events and the exit are still
    // ahead for frame 2.
    engine.Step();
    // 40 times 1/60 s is about 0.67 s, more than Walk's 0.5 s, so 0.2, 0.9 and the exit time of 1
    // are passed together.
    animator->SetSpeed(40);   // the whole half second of Walk in one frame
    engine.Step();
    // OnAttackHit shows 0 because this clip leaves floatParameter at its default.
    EXPECT_THAT(journal, ElementsAre("OnAttackHit 0 at frame 2", "OnStep at frame 2"));
    EXPECT_TRUE(In("Idle"));
}

TEST_F(AnimTest, AnEventWithoutAReceiverIsAnError) {
    AnimationClip clip;
    clip.name = "Breathe";
    clip.events = {Event(0.5f, "Missing")};
    controller.clips.push_back(clip);
    state("Idle").clip = "Breathe";
    Run();
    // The event is due at frame 30 and next at frame 90, so 31 frames pass it once and log one
    // error.
    engine.StepFrames(31);
    EXPECT_EQ(log.Count("'Hero' AnimationEvent 'Missing' on animation 'Breathe' has no receiver! Are you missing a component?"), 1);
}

// The step clip: the armature eases from wherever code put it back to rest.
AnimationClip StepClip(CurveInterpolation curve) {
    AnimationClip clip;
    clip.name = "Step";
    TransformTrack track;
    track.path = "Armature";
    // With fromCurrent a single key is enough: the start is the value the target has when the
    // state begins, the end is the key at 1.
    track.fromCurrent = true;
    track.interpolation = curve;
    track.keys = {{1.0f, glm::vec3(0.0f)}};
    clip.tracks = {track};
    return clip;
}

// The expected values fit a quadratic: easing out covers 1 - 0.5 * 0.5 = 0.75 of the way at half
// time, taking z from -1 to -0.25, while easing in covers 0.25 and reaches -0.75.
struct EaseCase {
    CurveInterpolation curve;
    float halfway;   // z at normalised time 0.5, starting from -1
};

TEST_F(AnimTest, AStepClipEasesTheArmatureFromItsOffsetBackToRest) {
    const EaseCase cases[] = {
        {CurveInterpolation::Linear, -0.5f},
        {CurveInterpolation::EaseOut, -0.25f},
        {CurveInterpolation::EaseIn, -0.75f},
        {CurveInterpolation::EaseInOut, -0.5f},
    };
    // Each round replaces the clip list and adds a new animator; the trace labels a failure with
    // the curve's number.
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.curve));
        controller.clips = {StepClip(c.curve)};
        state("Walk").clip = "Step";
        Run();
        // A frame in Idle comes first, so the offset is set while the animator is already running
        // and before Walk reads it.
        engine.Step();
        armature.transform().SetLocalPosition({0, 0, -1});   // what the step presentation does
        animator->SetTrigger("Move");
        engine.Step();
        // Entering Walk samples time 0, so the armature still stands at its offset; a track that
        // ignored the current value would already be at rest.
        EXPECT_EQ(armature.transform().localPosition(), glm::vec3(0, 0, -1));
        // Walk lasts 30 frames: 15 make 0.25 s, which is normalised time 0.5, and 15 more reach
        // the exit time of 1.
        engine.StepFrames(15);
        EXPECT_NEAR(armature.transform().localPosition().z, c.halfway, 1e-4);
        engine.StepFrames(15);
        EXPECT_TRUE(In("Idle"));
        EXPECT_EQ(armature.transform().localPosition(), glm::vec3(0, 0, 0)) << "the step ends at rest";
        // The next round's Run adds another Animator to the same hero, so this one has to go
        // first, or two would drive one armature.
        Destroy(animator);
        engine.Step();
    }
}

TEST_F(AnimTest, KeyframesMoveRotateAndScaleTheirTargets) {
    AnimationClip clip;
    clip.name = "Turn";
    TransformTrack turn;
    // No path is set, so this track turns the hero itself, while the two below act on its child.
    turn.property = AnimatedProperty::LocalRotation;
    turn.keys = {{0.0f, {0, 0, 0}}, {1.0f, {0, 90, 0}}};
    TransformTrack grow;
    grow.path = "Armature";
    grow.property = AnimatedProperty::LocalScale;
    grow.keys = {{0.5f, {1, 1, 1}}, {1.0f, {2, 2, 2}}};
    TransformTrack bob;
    bob.path = "Armature";
    // Constant holds a key's value until the next key: y stays 0 up to 0.5 and is then 1, with
    // nothing in between.
    bob.interpolation = CurveInterpolation::Constant;
    bob.keys = {{0.0f, {0, 0, 0}}, {0.5f, {0, 1, 0}}};
    clip.tracks = {turn, grow, bob};
    controller.clips = {clip};
    state("Idle").clip = "Turn";
    Run();
    engine.StepFrames(15);
    EXPECT_EQ(armature.transform().localScale(), glm::vec3(1, 1, 1)) << "before the first key it holds";
    EXPECT_EQ(armature.transform().localPosition(), glm::vec3(0, 0, 0));
    // After 45 frames the turn is at 0.75 * 90 = 67.5 degrees, and the scale, halfway between its
    // keys at 0.5 and 1, is 1.5.
    engine.StepFrames(30);   // 0.75
    // A quaternion and its negative are the same rotation, so the absolute dot product is held
    // against 1 instead of comparing components.
    EXPECT_NEAR(std::abs(glm::dot(hero.transform().localRotation(), EulerToQuat({0, 67.5f, 0}))), 1.0f, 1e-5);
    EXPECT_NEAR(armature.transform().localScale().x, 1.5f, 1e-4);
    EXPECT_EQ(armature.transform().localPosition(), glm::vec3(0, 1, 0));
    engine.StepFrames(30);   // 1.25: the loop starts over
    EXPECT_NEAR(std::abs(glm::dot(hero.transform().localRotation(), EulerToQuat({0, 22.5f, 0}))), 1.0f, 1e-5);
}

TEST_F(AnimTest, AClipTrackWithoutItsTargetIsReportedOnce) {
    controller.clips = {StepClip(CurveInterpolation::Linear)};
    // The armature hangs directly under the hero, so a path through a Body child leads nowhere.
    controller.clips[0].tracks[0].path = "Body/Armature";
    state("Walk").clip = "Step";
    Run();
    // 40 frames cover the entry frame and Walk's 30, so the animator is back in Idle and the
    // second trigger plays the clip again. A count of 1 then shows that the report is not
    // repeated.
    for (int i = 0; i < 2; ++i) {
        animator->SetTrigger("Move");
        engine.StepFrames(40);
    }
    EXPECT_EQ(log.Count("Animator on 'Hero': clip 'Step' animates 'Body/Armature', which is not below it"), 1);
}

// One way to break a controller that compiles: the edit, a label for the trace, and a part of the
// expected error text rather than the whole of it.
struct BadController {
    const char* what;
    std::function<void(AnimatorController&)> change;
    const char* message;
};

TEST(AnimatorControllerCompile, RefusesWhatCannotRunNamingThePlace) {
    // Each change breaks one rule. Taking hasExitTime from Walk's transition leaves it nothing to
    // wait for, as it has no condition either. A second Move becomes parameters[5] because five
    // parameters sit at 0 to 4.
    const BadController cases[] = {
        {"unknown parameter", [](auto& c) { c.layers[0].states[0].transitions[0].conditions[0].parameter = "Mvoe"; },
         "layers[0] 'Base Layer'.states[0] 'Idle'.transitions[0].conditions[0]: no parameter 'Mvoe'"},
        {"unknown destination", [](auto& c) { c.layers[0].states[1].transitions[0].destinationState = "Run"; },
         "layers[0] 'Base Layer'.states[1] 'Walk'.transitions[0]: no state 'Run'"},
        {"no condition, no exit time", [](auto& c) { c.layers[0].states[1].transitions[0].hasExitTime = false; },
         "a transition needs a condition or an exit time"},
        {"mode against type", [](auto& c) { c.layers[0].states[0].transitions[0].conditions[0].parameter = "Speed"; },
         "mode 'If' does not fit the Float parameter 'Speed'"},
        {"unregistered behaviour", [](auto& c) { c.layers[0].states[1].behaviours = {"Nobody"}; },
         "layers[0] 'Base Layer'.states[1] 'Walk': no state behaviour type 'Nobody'"},
        {"duplicate state", [](auto& c) { c.layers[0].states[1].name = "Idle"; }, "a second state of that name"},
        {"zero length", [](auto& c) { c.layers[0].states[1].length = 0; }, "length must be above 0 and at most 60 s (got 0)"},
        {"a length of hours", [](auto& c) { c.layers[0].states[1].length = 3600; },
         "states[1] 'Walk': length must be above 0 and at most 60 s (got 3600)"},
        {"a blend of days", [](auto& c) { c.layers[0].states[0].transitions[0].duration = 1e6f; },
         "duration must be from 0 to 60 s (got 1000000)"},
        {"missing clip", [](auto& c) { c.layers[0].states[1].clip = "Step"; }, "states[1] 'Walk': no clip 'Step'"},
        {"missing default state", [](auto& c) { c.layers[0].defaultState = "Sleep"; }, "no default state 'Sleep'"},
        {"duplicate parameter", [](auto& c) { c.parameters.push_back(Param("Move", T::Bool)); },
         "parameters[5]: a second parameter named 'Move'"},
        {"keys out of order",
         [](auto& c) {
             AnimationClip clip;
             clip.name = "Step";
             // Two keys at the same time are already refused, since times must strictly rise; the
             // error names keys[1], the first that does not.
             clip.tracks.push_back({"Armature", AnimatedProperty::LocalPosition, false, CurveInterpolation::Linear,
                                    {{0.5f, {}}, {0.5f, {}}}});
             c.clips.push_back(clip);
         },
         "clips[0] 'Step': tracks[0] 'Armature': keys[1]: times must increase"},
        {"no layers", [](auto& c) { c.layers.clear(); }, "a controller needs a layer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AnimatorController controller;
        controller.parameters = {Param("Move", T::Trigger), Param("Death", T::Trigger), Param("Hold", T::Bool),
                                 Param("Speed", T::Float), Param("Step", T::Int)};
        auto& layer = controller.layers.emplace_back();
        layer.states = {State("Idle", 1, true), State("Walk", 0.5f)};
        layer.states[0].transitions = {OnTrigger("Walk", "Move")};
        layer.states[1].transitions = {AtExitTime("Idle", 1)};
        // Shows that the starting controller is valid, so an error from the second Compile comes
        // from the change. The controller is built anew for each case, so edits do not add up.
        ASSERT_NO_THROW(controller.Compile());
        c.change(controller);
        try {
            controller.Compile();
            // This records a failure without throwing, so the remaining cases still run.
            ADD_FAILURE() << "accepted";
        } catch (const AnimatorControllerError& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.message));
        }
    }
}

TEST_F(AnimTest, AnAnimatorWithABrokenControllerSaysSoAndStandsStill) {
    // The broken transition belongs to Walk, which is never entered here: the controller is
    // refused as a whole, up front, not when the transition comes up.
    state("Walk").transitions[0].destinationState = "Run";
    Run();
    // Three frames but one error: the refusal is not logged again on each update.
    engine.StepFrames(3);
    EXPECT_EQ(log.CountType(LogType::Error), 1);
    EXPECT_THAT(log.Lines(LogType::Error)[0], HasSubstr("Animator on 'Hero': controller 'Hero' cannot run: "));
    EXPECT_EQ(animator->layerCount(), 0);
}

// A read context for fields that hold no object references; a request for one goes to Fail with
// the requested text.
struct NoReferences : ReadContext {
    using ReadContext::ReadContext;
    Object* ResolveReference(const std::string& text) override { Fail("no reference can be had: " + text); }
};

struct Listener : StateMachineBehaviour {
    int exits = 0;
    void OnStateExit(Animator&, const AnimatorStateInfo&, int) override { ++exits; }
};

TEST_F(AnimTest, AControllerReadFromContentRunsAsAuthored) {
    // The JSON names the behaviour by this registered string, not by the C++ name Listener.
    // Compiling refuses an unregistered name, so this has to come before OnLoaded.
    RegisterStateMachineBehaviour<Listener>("PlayerMoveAnimationListener");
    Json fields = ParseContentJson(R"js({
        "name": "Hero",
        "parameters": [{"name": "Move", "type": "Trigger"}, {"name": "HoldingLantern", "type": "Bool", "defaultBool": true}],
        "layers": [{"name": "Base Layer", "defaultState": "Idle",
            "states": [
                {"name": "Idle", "length": 1, "loop": true,
                 "transitions": [{"destinationState": "Walk", "conditions": [{"mode": "If", "parameter": "Move"}]}]},
                {"name": "Walk", "length": 0.5, "clip": "Step", "behaviours": ["PlayerMoveAnimationListener"],
                 "transitions": [{"destinationState": "Idle", "hasExitTime": true, "exitTime": 1}]}]}],
        "clips": [{"name": "Step", "tracks": [{"path": "Armature", "fromCurrent": true, "interpolation": "easeOut",
                                               "keys": [{"time": 1, "value": [0, 0, 0]}]}]}]
    })js", "hero_controller.json");
    AnimatorController loaded;
    NoReferences ctx(Place{.file = "hero_controller.json", .asset = "AnimatorController"});
    ReadFields(loaded, fields, ctx);
    // ReadFields fills in the data; OnLoaded then throws if the graph cannot run, so it belongs
    // between reading and SetController.
    loaded.OnLoaded();
    animator = &hero.AddComponent<Animator>();
    animator->SetController(&loaded);
    // defaultBool is in force as soon as the controller is set, before a frame has run.
    EXPECT_TRUE(animator->GetBool("HoldingLantern"));
    armature.transform().SetLocalPosition({0, 0, -1});
    animator->SetTrigger("Move");
    // Frame 1 enters Walk at time 0 and the next 30 frames play its half second, which gives one
    // exit back to Idle.
    engine.StepFrames(31);
    EXPECT_TRUE(In("Idle"));
    EXPECT_EQ(armature.transform().localPosition(), glm::vec3(0, 0, 0));
    EXPECT_EQ(animator->GetBehaviour<Listener>()->exits, 1);
    // The controller is a local and dies with this body, while the hero and its animator live on
    // in the fixture, so the pointer is dropped first.
    animator->SetController(nullptr);
}

TEST(AnimatorControllerContent, AWrongKindNamesTheFieldAndTheChoices) {
    Json fields = ParseContentJson(R"js({"parameters": [{"name": "Move", "type": "Trig"}]})js", "c.json");
    AnimatorController loaded;
    NoReferences ctx(Place{.file = "c.json", .asset = "AnimatorController"});
    // A misspelt type is refused while the fields are read, as a ContentError, before the
    // controller is ever checked as a graph.
    try {
        ReadFields(loaded, fields, ctx);
        ADD_FAILURE() << "accepted";
    } catch (const ContentError& e) {
        EXPECT_THAT(e.what(), HasSubstr("c.json"));
        EXPECT_THAT(e.what(), HasSubstr("parameters[0].type"));
        EXPECT_THAT(e.what(), HasSubstr("'Trig' is not one of"));
    }
}

TEST(AnimatorControllerContent, ALoadedControllerThatCannotRunFailsItsLoad) {
    AnimatorController c;
    // A default controller has no layers and so nothing to run; OnLoaded throws the error to its
    // caller.
    EXPECT_THROW(c.OnLoaded(), AnimatorControllerError);
}


// Controllers as content files, in a content folder of the test's own.
class AnimContentTest : public AnimTest {
protected:
    AnimContentTest() {
        RegisterEngineTypes();
        std::filesystem::create_directories(root / "assets" / "anim");
        // The old value is copied before setenv, which may invalidate the pointer from getenv. An
        // unset variable leaves previousRoot without a value, so the destructor can tell unset
        // from set but empty.
        if (const char* old = std::getenv("QUENVALE_CONTENT_DIR")) previousRoot = old;
        setenv("QUENVALE_CONTENT_DIR", root.c_str(), 1);
    }
    ~AnimContentTest() override {
        // The suite runs in one process: the next test finds the content folder it was given.
        if (previousRoot) setenv("QUENVALE_CONTENT_DIR", previousRoot->c_str(), 1);
        else unsetenv("QUENVALE_CONTENT_DIR");
        std::filesystem::remove_all(root);
    }
    void Write(const std::string& name, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the text is written out
        // before a test loads the file.
        std::ofstream(root / "assets" / "anim" / name) << text;
    }
    // The process id keeps test processes running side by side out of each other's folder. As a
    // member initialiser it is ready before the constructor body creates the folders.
    std::filesystem::path root = std::filesystem::temp_directory_path() / fmt::format("anim_content_{}", getpid());
    std::optional<std::string> previousRoot;
};

TEST_F(AnimContentTest, AControllerAssetLoadsByPathAndABrokenOneNamesItsFile) {
    // Fields left out take their defaults: the condition has no mode, the layer no name or
    // defaultState, the exit no exitTime. The layer starts in Idle, the first state listed.
    Write("hero.json", R"js({"type": "AnimatorController", "fields": {"name": "Hero",
        "parameters": [{"name": "Move", "type": "Trigger"}],
        "layers": [{"states": [{"name": "Idle", "loop": true,
            "transitions": [{"destinationState": "Walk", "conditions": [{"parameter": "Move"}]}]},
            {"name": "Walk", "length": 0.5, "transitions": [{"destinationState": "Idle", "hasExitTime": true}]}]}]}})js");
    Write("broken.json", R"js({"type": "AnimatorController", "fields": {
        "layers": [{"states": [{"name": "Idle", "transitions": [{"destinationState": "Walk", "hasExitTime": true}]}]}]}})js");
    auto* hero = Resources::Load<AnimatorController>("anim/hero");
    ASSERT_NE(hero, nullptr);
    // The local hero hides the fixture's object of that name, hence this->hero.
    animator = &this->hero.AddComponent<Animator>();
    animator->SetController(hero);
    animator->SetTrigger("Move");
    engine.Step();
    EXPECT_TRUE(In("Walk"));
    // Load turns the refusal into a null result and one log line that gives the file and the place
    // in it.
    EXPECT_EQ(Resources::Load<AnimatorController>("anim/broken"), nullptr);
    EXPECT_EQ(log.Count("Resource could not be loaded: assets/anim/broken.json: layers[0] 'Base Layer'.states[0] 'Idle'."
                        "transitions[0]: no state 'Walk'"),
              1);
}

TEST_F(AnimContentTest, TheAnimatorIsAContentComponentNamingItsController) {
    ASSERT_NE(FindComponentType("Animator"), nullptr);
    ASSERT_NE(FindAssetType("AnimatorController"), nullptr);
    // The lookup by C++ type has to lead to the same name that content files use.
    EXPECT_EQ(FindComponentType(typeid(Animator))->name, "Animator");
}

}  // namespace

// The arcs worked out when a clip is bound pose exactly what slerping the keys gives, on
// either way round the sphere, between keys too close to arc, and for a joint that holds still.
TEST_F(AnimTest, ARotationTrackPosesExactlyTheSlerpOfItsKeys) {
    // Pairs ending at 350 take the short way: 10 to 350 is 340 degrees as angles but 20 as
    // rotations, passing through 0.
    const std::pair<glm::vec3, glm::vec3> cases[] = {
        {{0, 0, 0}, {0, 90, 0}},   {{0, 0, 4}, {0, 0, 10}},     {{0, 10, 0}, {0, 350, 0}},
        {{0, 0, 0}, {0, 350, 0}},  {{20, 0, 0}, {20, 0.0001f, 0}}, {{0, 0, 0}, {0, 0, 0}},
        {{180, 0, 0}, {180, 0, 0}}, {{0, 30, 0}, {0, 30, 0}},
    };
    for (const auto& [from, to] : cases) {
        AnimationClip clip;
        TransformTrack turn;
        turn.property = AnimatedProperty::LocalRotation;
        turn.keys = {{0.0f, from}, {1.0f, to}};
        clip.tracks = {turn};
        // Bound and sampled by hand, with no animator or frames involved, so t is the exact time
        // in the clip.
        ClipPlayback playback;
        ASSERT_TRUE(playback.Bind(clip, hero.transform()).empty());
        for (float t : {0.0f, 0.1f, 0.25f, 0.5f, 0.7f, 0.99f, 1.0f}) {
            playback.Sample(t);
            // From the last key on, that key holds.
            const glm::quat a = EulerToQuat(t < 1.0f ? from : to), b = EulerToQuat(to);
            // At t = 1 both ends are the last key and the factor is 0, which yields that key. The
            // comparison below has no tolerance, so even a rounding difference fails.
            const glm::quat expected = glm::normalize(glm::slerp(a, b, t < 1.0f ? t : 0.0f));
            EXPECT_EQ(hero.transform().localRotation(), expected)
                << "from " << from.y << " to " << to.y << " at " << t;
        }
    }
}

// Playbacks bound with one table of shared values pose exactly what a playback alone works out,
// whether they sample in step (one evaluation for all) or at times of their own (every sample
// misses); a track that starts from its target's own value is never shared.
TEST_F(AnimTest, PlaybacksSharingKeysPoseExactlyWhatEachWorksOutAlone) {
    AnimationClip clip;
    clip.tracks.push_back({"", AnimatedProperty::LocalPosition, false, CurveInterpolation::EaseInOut,
                           {{0.0f, {0, 0.3f, 0}}, {0.5f, {0, 0.325f, 0}}, {1.0f, {0, 0.3f, 0}}}});
    clip.tracks.push_back({"", AnimatedProperty::LocalRotation, false, CurveInterpolation::EaseInOut,
                           {{0.0f, {0, 0, 4}}, {0.5f, {0, 0, 10}}, {1.0f, {0, 0, 4}}}});
    // The keys span 0.2 to 0.9, so samples at 0.1 and 0.95 also cover holding the first and the
    // last key.
    clip.tracks.push_back({"", AnimatedProperty::LocalScale, false, CurveInterpolation::Linear,
                           {{0.2f, {1, 1, 1}}, {0.9f, {0.25f, 0.5f, 0.25f}}}});
    AnimationClip fromCurrent;
    fromCurrent.tracks.push_back({"", AnimatedProperty::LocalRotation, true, CurveInterpolation::EaseOut, {{1.0f, {0, 90, 0}}}});

    struct Case {
        const char* name;
        const AnimationClip* clip;
        std::vector<std::vector<float>> times;   // per step, the time of each of the two sharing playbacks
    };
    // Out of step, the first playback takes at its second step the 0.3 that the other had one step
    // earlier, and at the end both meet at 0.95. A value used for the wrong time would show up as
    // a difference.
    const Case cases[] = {
        {"in step", &clip, {{0.0f, 0.0f}, {0.1f, 0.1f}, {0.5f, 0.5f}, {0.77f, 0.77f}, {1.0f, 1.0f}}},
        {"out of step", &clip, {{0.0f, 0.3f}, {0.3f, 0.6f}, {0.6f, 0.3f}, {0.95f, 0.95f}}},
        {"from the current value", &fromCurrent, {{0.0f, 0.0f}, {0.4f, 0.4f}, {0.6f, 0.6f}}},
    };
    for (const Case& c : cases) {
        // A new table for each case, declared before the playbacks bound to it and so destroyed
        // after them.
        SharedTrackValues shared;
        GameObject* objects[3];
        ClipPlayback playbacks[3];
        for (int i = 0; i < 3; ++i) {
            objects[i] = &engine.CreateObject(fmt::format("Body {}", i));
            // Each starts from another heading: only a fromCurrent track sees it.
            objects[i]->transform().SetLocalEulerAngles({0, 10.0f * static_cast<float>(i % 2), 0});
            // Objects 0 and 1 share the table. Object 2 gets none and starts at 0 degrees like
            // object 0, which makes it that one's unshared twin.
            ASSERT_TRUE(playbacks[i].Bind(*c.clip, objects[i]->transform(), i < 2 ? &shared : nullptr).empty());
        }
        ClipPlayback alone;   // the second one's twin, unshared
        GameObject& twin = engine.CreateObject("Twin");
        twin.transform().SetLocalEulerAngles({0, 10.0f, 0});
        ASSERT_TRUE(alone.Bind(*c.clip, twin.transform()).empty());
        for (const auto& step : c.times) {
            // The sharing two sample in turn, then each twin samples at its partner's time: object
            // 2 at step[0], the last one at step[1].
            playbacks[0].Sample(step[0]);
            playbacks[1].Sample(step[1]);
            playbacks[2].Sample(step[0]);
            alone.Sample(step[1]);
            for (auto [a, b] : {std::pair{objects[0], objects[2]}, std::pair{objects[1], &twin}}) {
                EXPECT_EQ(a->transform().localPosition(), b->transform().localPosition()) << c.name << " at " << step[0];
                EXPECT_EQ(a->transform().localRotation(), b->transform().localRotation()) << c.name << " at " << step[0];
                EXPECT_EQ(a->transform().localScale(), b->transform().localScale()) << c.name << " at " << step[0];
            }
        }
        // The samples stop at 0.6 because at 1 both would stand at the 90 degree key and be equal.
        // Had the starts of 0 and 10 degrees been shared, the two would agree here.
        if (c.clip == &fromCurrent) {   // the two sharing ones started apart and stay apart
            EXPECT_NE(objects[0]->transform().localRotation(), objects[1]->transform().localRotation());
        }
    }
}
