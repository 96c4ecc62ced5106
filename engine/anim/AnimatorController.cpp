/*
 * Turns an authored controller into the checked form an animator runs, with names replaced by
 * indices and hashes. Parameters and clips are handled first, because each layer's states and
 * transitions are resolved against them. Within a layer, the states are indexed before any
 * transition is compiled. The first fault throws an error that names its place in the data, so a
 * caller gets either a complete result or none. Loading an asset runs the same checks.
 */
#include "engine/anim/AnimatorController.h"

#include "engine/anim/Animator.h"
#include "engine/anim/StateMachineBehaviour.h"

#include <fmt/format.h>

#include <cmath>
#include <map>

namespace engine {
namespace {

using Type = AnimatorControllerParameterType;
using Mode = AnimatorConditionMode;

// In seconds; caps both a state's length and a transition's duration, and 60 itself is still
// accepted.
constexpr float kLongestDuration = 60.0f;

[[noreturn]] void Fail(const std::string& place, const std::string& reason) {
    throw AnimatorControllerError(place + ": " + reason);
}

// A trigger can only be tested with If, and a float only with Greater or Less. A mode outside the
// enumerators falls out of the switch and fits nothing.
bool ModeFits(Mode mode, Type type) {
    switch (mode) {
        case Mode::If: return type == Type::Bool || type == Type::Trigger;
        case Mode::IfNot: return type == Type::Bool;
        case Mode::Greater:
        case Mode::Less: return type == Type::Float || type == Type::Int;
        case Mode::Equals:
        case Mode::NotEqual: return type == Type::Int;
    }
    return false;
}

}  // namespace

// Linear scan. Hashes are appended in parameter order, so the result also indexes parameters;
// while Compile is still adding them, only earlier parameters can be found.
int CompiledController::FindParameter(int hash) const {
    for (std::size_t i = 0; i < parameterHashes.size(); ++i)
        if (parameterHashes[i] == hash) return static_cast<int>(i);
    return -1;
}

std::shared_ptr<const CompiledController> AnimatorController::Compile() const {
    auto out = std::make_shared<CompiledController>();
    out->name = ToString();
    out->parameters = parameters;
    out->clips = clips;

    for (std::size_t i = 0; i < parameters.size(); ++i) {
        const auto& p = parameters[i];
        std::string place = fmt::format("parameters[{}]", i);
        if (p.name.empty()) Fail(place, "no name");
        int hash = Animator::StringToHash(p.name);
        // Runs before this hash is added, so a parameter never matches itself. Different names
        // with equal hashes are refused too, since a lookup by hash could only reach the first.
        if (int other = out->FindParameter(hash); other >= 0)
            Fail(place, parameters[static_cast<std::size_t>(other)].name == p.name
                            ? fmt::format("a second parameter named '{}'", p.name)
                            : fmt::format("'{}' hashes like '{}'", p.name, parameters[static_cast<std::size_t>(other)].name));
        if (EnumName(p.type).empty()) Fail(place, "unknown parameter type");
        out->parameterHashes.push_back(hash);
    }

    std::map<std::string, int> clipIndex;
    for (std::size_t i = 0; i < clips.size(); ++i) {
        std::string place = fmt::format("clips[{}] '{}'", i, clips[i].name);
        if (clips[i].name.empty()) Fail(place, "no name");
        if (!clipIndex.emplace(clips[i].name, static_cast<int>(i)).second) Fail(place, "a second clip of that name");
        // Rethrown as the controller's own error type, with the clip's place put in front.
        try {
            ValidateClip(clips[i]);
        } catch (const std::invalid_argument& e) {
            Fail(place, e.what());
        }
    }

    if (layers.empty()) Fail("layers", "a controller needs a layer");
    for (std::size_t li = 0; li < layers.size(); ++li) {
        const auto& layer = layers[li];
        std::string layerPlace = fmt::format("layers[{}] '{}'", li, layer.name);
        if (layer.states.empty()) Fail(layerPlace, "no states");
        // Index 0 stands unless defaultState names another, and the check above guarantees that a
        // first state exists.
        CompiledController::Layer compiled{layer.name, 0, {}, {}};
        std::map<std::string, int> stateIndex;
        for (std::size_t si = 0; si < layer.states.size(); ++si) {
            const auto& s = layer.states[si];
            std::string place = fmt::format("{}.states[{}] '{}'", layerPlace, si, s.name);
            if (s.name.empty()) Fail(place, "no name");
            if (!stateIndex.emplace(s.name, static_cast<int>(si)).second) Fail(place, "a second state of that name");
            // Beyond a minute a state is a slip of the pen (and a hero who never finishes his step).
            if (!(s.length > 0.0f && s.length <= kLongestDuration))
                Fail(place, fmt::format("length must be above 0 and at most {} s (got {})", kLongestDuration, s.length));
            // Zero and negative speeds pass; only infinities and NaN are refused.
            if (!std::isfinite(s.speed)) Fail(place, "speed must be a number");
            int clip = -1;
            if (!s.clip.empty()) {
                auto it = clipIndex.find(s.clip);
                if (it == clipIndex.end()) Fail(place, fmt::format("no clip '{}'", s.clip));
                clip = it->second;
            }
            // Only the names are checked here, so a behaviour type must be registered before a
            // controller that uses it is compiled.
            for (const auto& b : s.behaviours)
                if (!IsStateMachineBehaviourRegistered(b)) Fail(place, fmt::format("no state behaviour type '{}'", b));
            // For a state Walk in Base Layer the second hash is that of "Base Layer.Walk". The
            // transitions stay empty for now, as they may lead to states further down the list.
            compiled.states.push_back({s, Animator::StringToHash(s.name), Animator::StringToHash(layer.name + "." + s.name), clip, {}});
        }
        if (!layer.defaultState.empty()) {
            auto it = stateIndex.find(layer.defaultState);
            if (it == stateIndex.end()) Fail(layerPlace, fmt::format("no default state '{}'", layer.defaultState));
            compiled.defaultState = it->second;
        }

        // Shared by state and any-state transitions. Destinations are looked up in this layer's
        // stateIndex, so a transition cannot lead into another layer.
        auto compile = [&](const AnimatorStateTransition& t, const std::string& place) {
            auto dest = stateIndex.find(t.destinationState);
            if (dest == stateIndex.end()) Fail(place, fmt::format("no state '{}'", t.destinationState));
            // With neither, nothing would hold the transition back and it would fire at once.
            if (t.conditions.empty() && !t.hasExitTime) Fail(place, "a transition needs a condition or an exit time");
            // Written as a negated range so that NaN, which fails both comparisons, is refused as
            // well; the two checks below do the same.
            if (!(t.duration >= 0.0f && t.duration <= kLongestDuration))
                Fail(place, fmt::format("duration must be from 0 to {} s (got {})", kLongestDuration, t.duration));
            // There is no upper limit: normalised time counts completed loops, so 2.5 means
            // halfway through the third playing of a looping state.
            if (!(t.exitTime >= 0.0f)) Fail(place, "exitTime must not be negative");
            if (!(t.offset >= 0.0f && t.offset < 1.0f)) Fail(place, "offset must be in 0..1");
            CompiledController::Transition ct{dest->second, {}, t.hasExitTime, t.exitTime, t.duration, t.offset, t.canTransitionToSelf};
            for (std::size_t ci = 0; ci < t.conditions.size(); ++ci) {
                const auto& c = t.conditions[ci];
                std::string cplace = fmt::format("{}.conditions[{}]", place, ci);
                // The hash finds the candidate and the name confirms it: a misspelt name that
                // happens to share a parameter's hash is still refused.
                int p = out->FindParameter(Animator::StringToHash(c.parameter));
                if (p < 0 || parameters[static_cast<std::size_t>(p)].name != c.parameter)
                    Fail(cplace, fmt::format("no parameter '{}'", c.parameter));
                Type type = parameters[static_cast<std::size_t>(p)].type;
                if (!ModeFits(c.mode, type))
                    Fail(cplace, fmt::format("mode '{}' does not fit the {} parameter '{}'", EnumName(c.mode),
                                             EnumName(type), c.parameter));
                ct.conditions.push_back({c.mode, p, c.threshold});
            }
            return ct;
        };
        // layer.states and compiled.states run in the same order, so si addresses the same state
        // in both.
        for (std::size_t si = 0; si < layer.states.size(); ++si)
            for (std::size_t ti = 0; ti < layer.states[si].transitions.size(); ++ti)
                compiled.states[si].transitions.push_back(compile(
                    layer.states[si].transitions[ti],
                    fmt::format("{}.states[{}] '{}'.transitions[{}]", layerPlace, si, layer.states[si].name, ti)));
        for (std::size_t ti = 0; ti < layer.anyStateTransitions.size(); ++ti)
            compiled.anyState.push_back(
                compile(layer.anyStateTransitions[ti], fmt::format("{}.anyStateTransitions[{}]", layerPlace, ti)));
        out->layers.push_back(std::move(compiled));
    }
    return out;
}

// The result is discarded; what counts is that a faulty controller throws here, at load, and not
// when an animator first needs it.
void AnimatorController::OnLoaded() { Compile(); }

}  // namespace engine
