/*
 * Steps an engine frame by frame and checks what an Animator does with its states, transitions,
 * parameters and behaviours. A test shapes the controller first, calls Run() to start the animator
 * on it, sets parameters and steps; watched states write their enters, updates and exits to a
 * journal whose order is then compared. In the controller used here Idle leaves for Walk on the
 * trigger "Move", and Walk goes back to Idle when it has played to its end. Expected times follow
 * from the frame count: a frame is 1/60 s, Idle lasts one second and Walk half a second unless a
 * test changes that.
 */
#include "anim_util.h"

#include <gmock/gmock.h>

using namespace engine;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

using T = AnimatorControllerParameterType;

// The 32-bit FNV-1a starts from 2166136261, so a name without characters gives that number itself.
// It does not fit a signed int, and the cast wraps it to -2128831035; hashes may thus be negative.
// The static_assert also holds the function to being usable at compile time. Upper and lower case
// give different hashes.
TEST(AnimatorHash, IsFnv1aOfTheName) {
    static_assert(Animator::StringToHash("") == static_cast<int>(2166136261u));
    EXPECT_EQ(Animator::StringToHash("a"), static_cast<int>(0xe40c292cu));
    EXPECT_EQ(Animator::StringToHash("foobar"), static_cast<int>(0xbf9cf968u));
    EXPECT_NE(Animator::StringToHash("Move"), Animator::StringToHash("move"));
}

TEST_F(AnimTest, ATriggerMovesOnInTheSameFrameAndIsConsumed) {
    Run();
    engine.Step();
    EXPECT_TRUE(In("Idle"));
    animator->SetTrigger(Animator::StringToHash("Move"));
    // Setting a trigger only marks it; the transition is judged in the next step, which also
    // clears the mark.
    EXPECT_TRUE(animator->IsTriggerSet(Animator::StringToHash("Move")));
    engine.Step();
    EXPECT_TRUE(In("Walk"));
    EXPECT_TRUE(In("Base Layer.Walk"));
    EXPECT_EQ(Now().shortNameHash, Animator::StringToHash("Walk"));
    // A state entered through a transition stands at 0 for the rest of that frame and first
    // advances in the next one.
    EXPECT_FLOAT_EQ(Now().normalizedTime, 0.0f);
    EXPECT_FLOAT_EQ(Now().length, 0.5f);
    EXPECT_FALSE(animator->IsTriggerSet(Animator::StringToHash("Move")));
}

// Sets the trigger in Update and looks at the state in LateUpdate of the same frame.
class Stepper : public Component {
public:
    // Both pointers are borrowed and must be set before the first frame, as Update uses them
    // without a check.
    Animator* animator = nullptr;
    std::vector<std::string>* out = nullptr;
    int frame = 0;

protected:
    void Update() override {
        if (++frame == 2) animator->SetTrigger("Move");
        // Written after the trigger is set and still "Idle" in frame 2, which shows that
        // SetTrigger does not change the state by itself.
        out->push_back(fmt::format("update {}", Name()));
    }
    void LateUpdate() override { out->push_back(fmt::format("late {}", Name())); }

private:
    std::string Name() const { return animator->GetCurrentAnimatorStateInfo(0).IsName("Walk") ? "Walk" : "Idle"; }
};

TEST_F(AnimTest, StatesChangeBetweenUpdateAndLateUpdate) {
    Run();
    auto& stepper = hero.AddComponent<Stepper>();
    stepper.animator = animator;
    stepper.out = &journal;
    Watch("Idle");
    engine.StepFrames(2);
    // The first state is entered and advanced in one frame, hence 1/60 = 0.017 right after its
    // enter. In frame 2 the exit reports the time of the update just before it, 2/60 = 0.033, and
    // LateUpdate already sees Walk.
    EXPECT_THAT(journal, ElementsAre("update Idle", "Idle enter 0.000", "Idle update 0.017", "late Idle",   //
                                     "update Idle", "Idle update 0.033", "Idle exit 0.033", "late Walk"));
}

TEST_F(AnimTest, AnExitTimeTransitionLeavesInTheUpdateThatReachesIt) {
    Run();
    Watch("Walk");
    Watch("Idle");
    engine.Step();
    animator->SetTrigger("Move");
    engine.Step();
    journal.clear();
    engine.StepFrames(29);   // 29/30 of Walk's half second
    EXPECT_TRUE(In("Walk"));
    EXPECT_NEAR(Now().normalizedTime, 29.0f / 30.0f, 1e-4);
    EXPECT_EQ(journal.back(), "Walk update 0.967");
    journal.clear();
    // The 30th frame brings Walk to 30/60 s of its 0.5 s, exactly 1. The state is still updated
    // with that time before it is left, and Idle is entered in the same frame.
    engine.Step();
    EXPECT_THAT(journal, ElementsAre("Walk update 1.000", "Walk exit 1.000", "Idle enter 0.000"));
    EXPECT_TRUE(In("Idle"));
}

TEST_F(AnimTest, OneStateExitPerStepAndUpdatesBeforeIt) {
    Run();
    Watch("Walk");
    for (int step = 0; step < 3; ++step) {
        animator->SetTrigger("Move");
        // Enough for a full round: the first frame goes to Walk, the next 30 play it to its end,
        // and the remaining nine pass in Idle, where the next trigger can be taken.
        engine.StepFrames(40);
    }
    auto count = [&](const std::string& what) { return std::count(journal.begin(), journal.end(), what); };
    EXPECT_EQ(count("Walk enter 0.000"), 3);
    EXPECT_EQ(count("Walk exit 1.000"), 3);
    // One update at 1.000 for each exit: the last update is neither skipped nor repeated.
    EXPECT_EQ(count("Walk update 1.000"), 3);
}

// One run of Idle. The expected time is frames / 60 × state speed × animator speed, Idle being one
// second long; for "both", 12 / 60 × 0.5 × 5 = 0.5.
struct TimeCase {
    const char* what;
    bool loop;
    float stateSpeed;
    float animatorSpeed;
    int frames;
    float normalizedTime;
};

TEST_F(AnimTest, NormalisedTimeCountsLoopsAndFollowsBothSpeeds) {
    const TimeCase cases[] = {
        {"one loop and 30 %", true, 1.0f, 1.0f, 78, 1.3f},
        {"animator twice as fast", true, 1.0f, 2.0f, 39, 1.3f},
        {"state half as fast", true, 0.5f, 1.0f, 78, 0.65f},
        {"both", true, 0.5f, 5.0f, 12, 0.5f},
        {"a state that does not loop keeps counting", false, 1.0f, 1.0f, 90, 1.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        state("Idle").loop = c.loop;
        state("Idle").speed = c.stateSpeed;
        Run().SetSpeed(c.animatorSpeed);
        engine.StepFrames(c.frames);
        // The whole part counts finished loops and the fraction is the place in the current one:
        // 78 frames give 1.3, not 0.3.
        EXPECT_NEAR(Now().normalizedTime, c.normalizedTime, 1e-4);
        // The two speeds are reported apart, not as their product.
        EXPECT_FLOAT_EQ(Now().speed, c.stateSpeed);
        EXPECT_FLOAT_EQ(Now().speedMultiplier, c.animatorSpeed);
        // Every case calls Run() anew, so the old animator goes first and a frame passes before
        // the state is edited again.
        Destroy(animator);
        engine.Step();
    }
}

// Hurries its state to speed 5 from 70 %, and back to 1 when the state is left.
class Hurry : public StateMachineBehaviour {
public:
    std::vector<float> seen;
    void OnStateUpdate(Animator& a, const AnimatorStateInfo& info, int) override {
        seen.push_back(info.normalizedTime);
        // Stays true in the updates that follow, so the speed is set again each time until the
        // exit puts it back.
        if (info.normalizedTime >= 0.7f) a.SetSpeed(5);
    }
    void OnStateExit(Animator& a, const AnimatorStateInfo&, int) override { a.SetSpeed(1); }
};

TEST_F(AnimTest, ASpeedSetInAnUpdateTakesEffectFromTheNextUpdate) {
    // With a length of one second, normalised time is simply frames / 60.
    state("Walk").length = 1.0f;
    Run();
    auto hurry = std::make_shared<Hurry>();
    animator->AddStateBehaviour("Walk", hurry);
    animator->SetTrigger("Move");
    // The extra frame is the one that goes from Idle to Walk; the 42 after it advance Walk.
    engine.StepFrames(1 + 42);   // 42/60 = 0.7
    ASSERT_NEAR(hurry->seen.back(), 0.7f, 1e-4);
    EXPECT_FLOAT_EQ(animator->speed(), 5.0f);
    engine.Step();
    // The update that set the speed had already advanced by the old one, so the first larger step,
    // 5/60 = 0.083, shows only here.
    EXPECT_NEAR(hurry->seen.back(), 0.7f + 5.0f / 60.0f, 1e-4);
    // The third of these frames reaches 0.783 + 0.25 = 1.033 and leaves Walk, which resets the
    // speed.
    engine.StepFrames(4);   // 0.783 + 4 × 0.083 passes 1
    EXPECT_TRUE(In("Idle"));
    EXPECT_FLOAT_EQ(animator->speed(), 1.0f);
}

TEST_F(AnimTest, ExitTimeBelowOneIsMetOncePerLoopInALoopingState) {
    // Replaces Idle's way out on "Move"; the condition on "Hold" lets the test choose when the
    // exit time may be used.
    state("Idle").transitions = {AtExitTime("Walk", 0.5f)};
    state("Idle").transitions[0].conditions.push_back({AnimatorConditionMode::If, "Hold", 0});
    Run();
    // At 42/60 = 0.7 the exit time has been passed while "Hold" was false, so that chance is lost.
    engine.StepFrames(42);   // past 0.5 of the first loop
    animator->SetBool("Hold", true);
    engine.StepFrames(47);   // 89/60: not yet 1.5
    EXPECT_TRUE(In("Idle"));
    // Frame 90 reaches 1.5, the exit time of the second loop, and "Hold" is now true.
    engine.Step();
    EXPECT_TRUE(In("Walk"));
}

TEST_F(AnimTest, ExitTimeStaysMetOnceReachedInAStateThatDoesNotLoop) {
    state("Idle").loop = false;
    state("Idle").transitions = {AtExitTime("Walk", 0.5f)};
    state("Idle").transitions[0].conditions.push_back({AnimatorConditionMode::If, "Hold", 0});
    Run();
    engine.StepFrames(42);
    EXPECT_TRUE(In("Idle"));
    animator->SetBool("Hold", true);
    // Taken at 43/60 = 0.717, well past 0.5. In the looping state of the test above the same late
    // condition had to wait for the next loop.
    engine.Step();
    EXPECT_TRUE(In("Walk"));
}

TEST_F(AnimTest, ConditionsOnBoolsFloatsAndIntegersAllMustHold) {
    AnimatorStateTransition t;
    t.destinationState = "Walk";
    t.conditions = {{AnimatorConditionMode::IfNot, "Hold", 0},
                    {AnimatorConditionMode::Greater, "Speed", 0.5f},
                    {AnimatorConditionMode::Equals, "Step", 2}};
    state("Idle").transitions = {t};
    state("Walk").transitions = {};
    Run();
    animator->SetBool("Hold", true);
    animator->SetFloat("Speed", 1.0f);
    animator->SetInteger("Step", 2);
    engine.Step();
    // Two of the three conditions hold here; the bool alone keeps the animator in Idle.
    EXPECT_TRUE(In("Idle"));
    animator->SetBool("Hold", false);
    animator->SetFloat("Speed", 0.5f);
    engine.Step();
    EXPECT_TRUE(In("Idle")) << "0.5 is not greater than 0.5";
    animator->SetFloat("Speed", 0.51f);
    engine.Step();
    EXPECT_TRUE(In("Walk"));
    // Unlike a trigger, these parameters keep their values after a transition has used them.
    EXPECT_FALSE(animator->GetBool("Hold"));
    EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), 0.51f);
    EXPECT_EQ(animator->GetInteger("Step"), 2);
}

TEST_F(AnimTest, AnyStateTransitionsComeFirstAndMayRefuseToReenterTheirState) {
    layer().states.push_back(State("Death", 1.0f));
    layer().anyStateTransitions.push_back(OnTrigger("Death", "Death"));
    layer().anyStateTransitions.back().canTransitionToSelf = false;
    Run();
    Watch("Death");
    engine.Step();
    // Both ways out are open in the same frame. Only the trigger of the transition taken is
    // consumed, so "Move" is still set afterwards.
    animator->SetTrigger("Move");
    animator->SetTrigger("Death");
    engine.Step();
    EXPECT_TRUE(In("Death"));
    EXPECT_TRUE(animator->IsTriggerSet(Animator::StringToHash("Move"))) << "the any-state transition won";
    animator->SetTrigger("Death");
    engine.StepFrames(3);
    EXPECT_TRUE(animator->IsTriggerSet(Animator::StringToHash("Death"))) << "not consumed: Death may not re-enter itself";
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "Death enter 0.000"), 1);
    // A trigger that no transition takes stays set from frame to frame until it is reset by hand.
    animator->ResetTrigger("Death");
    EXPECT_FALSE(animator->IsTriggerSet(Animator::StringToHash("Death")));
}

TEST_F(AnimTest, ACrossFadePlaysTheSourceOnForItsDurationThenSwitches) {
    state("Idle").transitions[0].duration = 0.1f;
    Run();
    Watch("Idle");
    Watch("Walk");
    engine.Step();
    animator->SetTrigger("Move");
    // The first of these frames starts the fade. Until it is over Idle remains the current state
    // and goes on being updated, and Walk is only the next one.
    engine.StepFrames(5);
    EXPECT_TRUE(In("Idle"));
    EXPECT_TRUE(animator->IsInTransition(0));
    EXPECT_TRUE(animator->GetNextAnimatorStateInfo(0).IsName("Walk"));
    EXPECT_EQ(journal.back(), "Idle update 0.100");
    engine.Step();   // 6 frames: 0.1 s
    EXPECT_TRUE(In("Walk"));
    EXPECT_FALSE(animator->IsInTransition(0));
    // The frame that starts the fade counts towards it, so frames 2 to 7 make up the 0.1 s and
    // Idle ends at 7/60 = 0.117. Walk is entered at 0: the fade has not advanced it.
    EXPECT_THAT(std::vector(journal.end() - 3, journal.end()),
                ElementsAre("Idle update 0.117", "Idle exit 0.117", "Walk enter 0.000"));
}

struct Counted : StateMachineBehaviour {
    static inline int made = 0;
    Counted() { ++made; }
};

TEST_F(AnimTest, EnablingAgainRestartsWithFreshBehavioursAndKeepsParameters) {
    // The controller refers to the behaviour by this name, so it must be registered before Run()
    // makes the instances.
    RegisterStateMachineBehaviour<Counted>("Counted");
    state("Walk").behaviours = {"Counted"};
    const int before = Counted::made;   // a count of the process: other runs made some too
    Run();
    Watch("Idle");
    auto* first = animator->GetBehaviour<Counted>();
    ASSERT_NE(first, nullptr);
    animator->SetTrigger("Move");
    animator->SetBool("Hold", true);
    engine.Step();
    EXPECT_TRUE(In("Walk"));
    // Disabling ends the run and enabling starts a new one with its own instances; `first` belongs
    // to the old run and is not used after this.
    hero.SetActive(false);
    hero.SetActive(true);
    // One instance made by Run() and one by enabling again.
    EXPECT_EQ(Counted::made - before, 2);
    EXPECT_NE(animator->GetBehaviour<Counted>(), nullptr);
    // Idle is the current state at once, but its enter callback waits for the step below.
    EXPECT_TRUE(In("Idle"));
    EXPECT_TRUE(animator->GetBool("Hold"));
    journal.clear();
    engine.Step();
    EXPECT_EQ(journal.front(), "Idle enter 0.000") << "the instance attached in code stays";
}

// Hides the animated object when its state is left, as the bow does.
struct HideOnExit : StateMachineBehaviour {
    int exits = 0;
    void OnStateExit(Animator& a, const AnimatorStateInfo&, int) override {
        ++exits;
        a.gameObject().SetActive(false);
    }
};

TEST_F(AnimTest, ABehaviourMayDeactivateItsObjectWhileItsStateIsLeft) {
    Run();
    Watch("Idle");
    auto hide = std::make_shared<HideOnExit>();
    animator->AddStateBehaviour("Walk", hide);
    animator->SetTrigger("Move");
    // Walk ends in frame 31, and the frames after it would show any further enter or update of a
    // hidden animator.
    engine.StepFrames(40);
    EXPECT_EQ(hide->exits, 1);
    EXPECT_FALSE(hero.activeSelf());
    // All three lines come from the first frame, where Idle is entered, advanced and left for
    // Walk.
    EXPECT_THAT(journal, ElementsAre("Idle enter 0.000", "Idle update 0.017", "Idle exit 0.017"))
        << "no enter of the next state once the object is hidden";
    journal.clear();
    hero.SetActive(true);
    engine.Step();
    EXPECT_EQ(journal.front(), "Idle enter 0.000");
}

TEST_F(AnimTest, UnknownParametersAndLayersAreReportedAndChangeNothing) {
    Run();
    animator->SetTrigger("Jump");
    // "Move" exists, but as a trigger: setting it as a bool is refused and does not set the
    // trigger.
    animator->SetBool("Move", true);
    EXPECT_EQ(log.CountType(LogType::Warning), 2);
    // The name is turned into its hash before the lookup, so the warning can only give the number.
    EXPECT_THAT(log.Lines(LogType::Warning)[0], HasSubstr(fmt::format("parameter 'Hash {}' does not exist", Animator::StringToHash("Jump"))));
    EXPECT_THAT(log.Lines(LogType::Warning)[1], HasSubstr("parameter 'Move' is of another type"));
    EXPECT_FALSE(animator->IsTriggerSet(Animator::StringToHash("Move")));
    // A layer that does not exist gives an empty state info instead of failing, with one more line
    // in the log.
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(1).shortNameHash, 0);
    EXPECT_EQ(log.Count("Animator on 'Hero': invalid layer index 1"), 1);
    EXPECT_FALSE(animator->AddStateBehaviour("Run", std::make_shared<Counted>()));
}

TEST_F(AnimTest, ParametersSetBeforeTheAnimatorIsEnabledAreKept) {
    auto& inactive = engine.CreateObject("Model");
    inactive.SetActive(false);
    auto& a = inactive.AddComponent<Animator>();
    // Given before the parameter is set, since "Hold" is declared by the controller.
    a.SetController(&controller);
    a.SetBool("Hold", true);
    // The start state can be asked for while the object is still inactive, before any frame has
    // run.
    EXPECT_TRUE(a.GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    inactive.SetActive(true);
    engine.Step();
    EXPECT_TRUE(a.GetBool("Hold"));
}

}  // namespace

namespace {

// Runs an action on the first update of its state.
class OnFirstUpdate : public StateMachineBehaviour {
public:
    explicit OnFirstUpdate(std::function<void()> action) : m_action(std::move(action)) {}
    void OnStateUpdate(Animator&, const AnimatorStateInfo&, int) override {
        // The member is emptied before the action is called, so the action runs once even if it
        // leads back here, and the function being run is not the one stored in the member.
        if (m_action) std::exchange(m_action, nullptr)();
    }

private:
    std::function<void()> m_action;
};

// The animators of one animation phase are updated in the order they were enabled; one that
// an earlier one disables is skipped, one disabled and enabled again keeps its place for
// that frame and goes last from the next, and one enabled during the phase waits a frame.
TEST_F(AnimTest, AnimatorsChangedDuringThePhaseKeepTheirOrder) {
    std::vector<std::string> order;
    std::vector<Animator*> animators;
    // Created, and so enabled, in the order A, B, C, D, which is the order the first frame updates
    // them in.
    for (const char* name : {"A", "B", "C", "D"}) {
        Animator& a = engine.CreateObject(name).AddComponent<Animator>();
        a.SetController(&controller);
        a.AddStateBehaviour("Idle", std::make_shared<JournalBehaviour>(order, name));
        animators.push_back(&a);
    }
    Animator& late = engine.CreateObject("E").AddComponent<Animator>();
    late.SetEnabled(false);
    late.SetController(&controller);
    late.AddStateBehaviour("Idle", std::make_shared<JournalBehaviour>(order, "E"));
    engine.Step();
    animators[0]->AddStateBehaviour("Idle", std::make_shared<OnFirstUpdate>([&] {
        animators[2]->SetEnabled(false);   // C: not updated
        animators[1]->SetEnabled(false);   // B: updated in its place, then last
        animators[1]->SetEnabled(true);
        late.SetEnabled(true);             // E: from the next frame
    }));
    order.clear();
    engine.Step();
    std::vector<std::string> names;
    // Enabling B again also writes an enter, so only update lines are kept; their first letter is
    // the animator's name.
    for (const std::string& line : order)
        if (line.find("update") != std::string::npos) names.push_back(line.substr(0, 1));
    EXPECT_THAT(names, ElementsAre("A", "B", "D"));
    order.clear();
    engine.Step();
    names.clear();
    for (const std::string& line : order)
        if (line.find("update") != std::string::npos) names.push_back(line.substr(0, 1));
    // C stays disabled. B was enabled again before E was enabled, so both come after D, with B
    // first.
    EXPECT_THAT(names, ElementsAre("A", "D", "B", "E"));
}

}  // namespace
