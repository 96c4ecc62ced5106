#pragma once
// An animator's state machine as authored data (a data asset, "AnimatorController"):
// parameters, layers of states with transitions, and the clips the states play.
//
//   {"type": "AnimatorController", "fields": {
//     "parameters": [{"name": "Move", "type": "Trigger"}, {"name": "HoldingLantern", "type": "Bool"}],
//     "layers": [{"name": "Base Layer", "defaultState": "Idle",
//       "states": [
//         {"name": "Idle", "length": 1, "loop": true,
//          "transitions": [{"destinationState": "Walk", "conditions": [{"mode": "If", "parameter": "Move"}]}]},
//         {"name": "Walk", "length": 0.4, "clip": "Step", "behaviours": ["PlayerMoveAnimationListener"],
//          "transitions": [{"destinationState": "Idle", "hasExitTime": true, "exitTime": 1}]}],
//       "anyStateTransitions": [{"destinationState": "Death", "conditions": [{"mode": "If", "parameter": "Death"}]}]}],
//     "clips": [{"name": "Step", "tracks": [{"path": "Armature", "fromCurrent": true, "interpolation": "easeOut",
//                                            "keys": [{"time": 1, "value": [0, 0, 0]}]}]}]}}
//
// A transition fires when all its conditions hold and, with hasExitTime, once the source
// state's normalised time reaches exitTime (in a looping state an exitTime below 1 is met once
// per loop, when the time passes it; otherwise it stays met once reached). Any-state
// transitions are tried before the current state's own, each list in authored order; the
// first that holds wins and consumes the triggers its conditions name. duration is in
// seconds of animator time; offset is the normalised time the destination starts at.
#include "engine/anim/AnimationClip.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {

enum class AnimatorControllerParameterType { Float = 1, Int = 3, Bool = 4, Trigger = 9 };
enum class AnimatorConditionMode { If = 1, IfNot = 2, Greater = 3, Less = 4, Equals = 6, NotEqual = 7 };

template <>
struct EnumNames<AnimatorControllerParameterType> {
    static constexpr std::pair<AnimatorControllerParameterType, std::string_view> values[] = {
        {AnimatorControllerParameterType::Float, "Float"},
        {AnimatorControllerParameterType::Int, "Int"},
        {AnimatorControllerParameterType::Bool, "Bool"},
        {AnimatorControllerParameterType::Trigger, "Trigger"},
    };
};

template <>
struct EnumNames<AnimatorConditionMode> {
    static constexpr std::pair<AnimatorConditionMode, std::string_view> values[] = {
        {AnimatorConditionMode::If, "If"},           {AnimatorConditionMode::IfNot, "IfNot"},
        {AnimatorConditionMode::Greater, "Greater"}, {AnimatorConditionMode::Less, "Less"},
        {AnimatorConditionMode::Equals, "Equals"},   {AnimatorConditionMode::NotEqual, "NotEqual"},
    };
};

struct AnimatorControllerParameter {
    std::string name;
    AnimatorControllerParameterType type = AnimatorControllerParameterType::Trigger;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;
    template <class F> void Fields(F& f) {
        f("name", name);
        f("type", type);
        f("defaultFloat", defaultFloat);
        f("defaultInt", defaultInt);
        f("defaultBool", defaultBool);
    }
};

// If: a bool is true or a trigger is set; IfNot: a bool is false; Greater / Less: a float or
// int against threshold; Equals / NotEqual: an int against threshold.
struct AnimatorCondition {
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    std::string parameter;
    float threshold = 0;
    template <class F> void Fields(F& f) {
        f("mode", mode);
        f("parameter", parameter);
        f("threshold", threshold);
    }
};

struct AnimatorStateTransition {
    std::string destinationState;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;
    float duration = 0;
    float offset = 0;
    bool canTransitionToSelf = true;   // any-state transitions only
    template <class F> void Fields(F& f) {
        f("destinationState", destinationState);
        f("conditions", conditions);
        f("hasExitTime", hasExitTime);
        f("exitTime", exitTime);
        f("duration", duration);
        f("offset", offset);
        f("canTransitionToSelf", canTransitionToSelf);
    }
};

struct AnimatorState {
    std::string name;
    float length = 1;                  // seconds of one playing at speed 1
    float speed = 1;
    std::string clip;                  // a clip of the controller, or none
    bool loop = false;
    std::vector<std::string> behaviours;   // registered StateMachineBehaviour type names
    std::vector<AnimatorStateTransition> transitions;
    template <class F> void Fields(F& f) {
        f("name", name);
        f("length", length);
        f("speed", speed);
        f("clip", clip);
        f("loop", loop);
        f("behaviours", behaviours);
        f("transitions", transitions);
    }
};

struct AnimatorControllerLayer {
    std::string name = "Base Layer";
    std::string defaultState;          // empty: the first state
    std::vector<AnimatorState> states;
    std::vector<AnimatorStateTransition> anyStateTransitions;
    template <class F> void Fields(F& f) {
        f("name", name);
        f("defaultState", defaultState);
        f("states", states);
        f("anyStateTransitions", anyStateTransitions);
    }
};

// A controller the engine cannot run; the text names the place ("layers[0].states[1] 'Walk':
// transitions[0]: no parameter 'Mvoe'").
class AnimatorControllerError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The checked form an animator runs: indices instead of names, hashes computed.
struct CompiledController {
    struct Condition {
        AnimatorConditionMode mode;
        int parameter;
        float threshold;
    };
    struct Transition {
        int destination;
        std::vector<Condition> conditions;
        bool hasExitTime;
        float exitTime;
        float duration;
        float offset;
        bool canTransitionToSelf;
    };
    struct State {
        AnimatorState def;
        int shortNameHash;
        int fullPathHash;
        int clip;                      // index into clips, -1 for none
        std::vector<Transition> transitions;
    };
    struct Layer {
        std::string name;
        int defaultState;
        std::vector<State> states;
        std::vector<Transition> anyState;
    };
    std::string name;
    std::vector<AnimatorControllerParameter> parameters;
    std::vector<int> parameterHashes;
    std::vector<Layer> layers;
    std::vector<AnimationClip> clips;

    int FindParameter(int hash) const;   // -1 when there is none
};

class AnimatorController : public Object {
public:
    std::string name;
    std::vector<AnimatorControllerParameter> parameters;
    std::vector<AnimatorControllerLayer> layers;
    std::vector<AnimationClip> clips;

    template <class F> void Fields(F& f) {
        f("name", name);
        f("parameters", parameters);
        f("layers", layers);
        f("clips", clips);
    }

    // Checks the data and builds what an animator runs; throws AnimatorControllerError.
    std::shared_ptr<const CompiledController> Compile() const;
    // Loaded as a data asset: a controller that cannot run throws AnimatorControllerError,
    // which fails the load (the loader names the file).
    void OnLoaded();
    std::string ToString() const override { return name.empty() ? "AnimatorController" : name; }
};

}  // namespace engine
