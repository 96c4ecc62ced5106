/*
 * Small builders make the parts of a controller, and the fixture assembles them into a two-state
 * graph that a test edits before calling Run. Run hands the animator the address of the fixture's
 * controller, and from then on the test steps the engine and reads the state back through Now and
 * In, or the journal that watched states write to. Watch, Now and In go through the animator
 * pointer, so Run, or a test's own animator, has to come first.
 */
#pragma once
// A hero-like object with an "Armature" child and an animator, and short ways to author the
// controller it runs. Frames are 1/60 s, so 60 frames are one second of a state at speed 1.
#include "core_util.h"

#include "engine/anim/Animator.h"

#include <fmt/format.h>

#include <memory>
#include <string>
#include <vector>

inline engine::AnimatorControllerParameter Param(std::string name, engine::AnimatorControllerParameterType type) {
    engine::AnimatorControllerParameter p;
    p.name = std::move(name);
    p.type = type;
    return p;
}

// Leaves the exit time settings at their defaults, so the trigger alone decides when the
// transition is taken.
inline engine::AnimatorStateTransition OnTrigger(std::string destination, std::string trigger) {
    engine::AnimatorStateTransition t;
    t.destinationState = std::move(destination);
    t.conditions.push_back({engine::AnimatorConditionMode::If, std::move(trigger), 0});
    return t;
}

// exitTime counts in lengths of the state: 1 on the 0.5 s Walk means after 30 frames.
inline engine::AnimatorStateTransition AtExitTime(std::string destination, float exitTime) {
    engine::AnimatorStateTransition t;
    t.destinationState = std::move(destination);
    t.hasExitTime = true;
    t.exitTime = exitTime;
    return t;
}

inline engine::AnimatorState State(std::string name, float length, bool loop = false) {
    engine::AnimatorState s;
    s.name = std::move(name);
    s.length = length;
    s.loop = loop;
    return s;
}

// Writes "<tag> enter|update|exit <normalised time>" lines.
class JournalBehaviour : public engine::StateMachineBehaviour {
public:
    // Keeps a reference to the vector, which must outlive the callbacks.
    JournalBehaviour(std::vector<std::string>& out, std::string tag) : m_out(out), m_tag(std::move(tag)) {}
    void OnStateEnter(engine::Animator&, const engine::AnimatorStateInfo& i, int) override { Write("enter", i); }
    void OnStateUpdate(engine::Animator&, const engine::AnimatorStateInfo& i, int) override { Write("update", i); }
    void OnStateExit(engine::Animator&, const engine::AnimatorStateInfo& i, int) override { Write("exit", i); }

private:
    void Write(const char* what, const engine::AnimatorStateInfo& i) {
        // Three decimals keep float noise out of text comparisons: 20 frames into a one second
        // state read 0.333.
        m_out.push_back(fmt::format("{} {} {:.3f}", m_tag, what, i.normalizedTime));
    }
    std::vector<std::string>& m_out;
    std::string m_tag;
};

class AnimTest : public CoreTest {
protected:
    // Idle (looping, 1 s) --"Move"--> Walk (0.5 s) --exit time 1--> Idle.
    AnimTest() {
        using T = engine::AnimatorControllerParameterType;
        controller.name = "Hero";
        controller.parameters = {Param("Move", T::Trigger), Param("Death", T::Trigger), Param("Hold", T::Bool),
                                 Param("Speed", T::Float), Param("Step", T::Int)};
        auto& layer = controller.layers.emplace_back();
        layer.states.push_back(State("Idle", 1.0f, true));
        layer.states.back().transitions.push_back(OnTrigger("Walk", "Move"));
        // push_back may move the states already there, so each one is reached through back() after
        // its own push instead of a kept reference.
        layer.states.push_back(State("Walk", 0.5f));
        layer.states.back().transitions.push_back(AtExitTime("Idle", 1.0f));
    }

    engine::AnimatorControllerLayer& layer() { return controller.layers[0]; }
    // Returns a reference into the layer's vector, so adding states can invalidate it. An unknown
    // name throws, which makes a typo in a test fail at once.
    engine::AnimatorState& state(const std::string& name) {
        for (auto& s : layer().states)
            if (s.name == name) return s;
        throw std::logic_error("no state " + name);
    }

    // Adds the animator, running the controller as authored so far.
    engine::Animator& Run() {
        // Each call adds another animator and redirects the pointer to it.
        animator = &hero.AddComponent<engine::Animator>();
        animator->SetController(&controller);
        return *animator;
    }
    void Watch(const std::string& stateName) {
        animator->AddStateBehaviour(stateName, std::make_shared<JournalBehaviour>(journal, stateName));
    }
    engine::AnimatorStateInfo Now() const { return animator->GetCurrentAnimatorStateInfo(0); }
    bool In(const char* stateName) const { return Now().IsName(stateName); }

    engine::AnimatorController controller;
    engine::GameObject& hero = engine.CreateObject("Hero");
    engine::GameObject& armature = engine.CreateObject("Armature", &hero.transform());
    // Null until Run or the test itself sets it.
    engine::Animator* animator = nullptr;
    std::vector<std::string> journal;
};
