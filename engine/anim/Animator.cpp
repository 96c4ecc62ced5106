/*
 * Runs a state machine per layer and poses the animated object from the clip of the state each
 * layer stands in. A tick advances the state's time, looks for a transition, fires the clip's
 * events, calls the state's behaviours, samples the clip and then finishes a transition that is
 * due. Parameters set from outside steer the transitions, and m_paramsVersion tells a quiet layer
 * when to look again. EnsureController compiles the controller on demand, and m_layersFor records
 * which compiled controller the layers were built from. Restarting or disabling raises
 * m_generation, which is how a running update notices that a callback pulled the layers from under
 * it.
 */
#include "engine/anim/Animator.h"

#include "engine/anim/AnimationEvents.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

using Type = AnimatorControllerParameterType;

// Float sums of frame times land just short of round durations (6 × 1/60 < 0.1).
constexpr float kTimeEpsilon = 1e-5f;

// A looping state keeps the fraction, so 2.25 gives 0.25 and exactly 1 gives 0 again. Other states
// hold their last pose, so 1.3 gives 1.
float ClipTime(const AnimatorState& state, float normalizedTime) {
    return state.loop ? normalizedTime - std::floor(normalizedTime) : std::clamp(normalizedTime, 0.0f, 1.0f);
}

}  // namespace

bool AnimatorStateInfo::IsName(std::string_view name) const {
    int hash = Animator::StringToHash(name);
    return hash == shortNameHash || hash == fullPathHash;
}

// --- controller and parameters

bool Animator::EnsureController() const {
    const AnimatorController* controller = m_Controller.get();
    // The pointers are compared, so the compiled form is dropped when another controller is
    // assigned, not when the same one is edited in place.
    if (controller != m_compiledFrom) {
        m_compiled.reset();
        m_compiledFrom = controller;
        m_reportedBroken = false;
    }
    if (!controller) return false;
    if (m_compiled) return true;
    // A controller that failed to compile is not tried again until another is assigned, which
    // keeps the error from being logged every frame.
    if (m_reportedBroken) return false;
    try {
        m_compiled = controller->Compile();
    } catch (const AnimatorControllerError& e) {
        Log::Error("Animator on '{}': controller '{}' cannot run: {}", name(), controller->ToString(), e.what());
        m_reportedBroken = true;
        return false;
    }
    // Values set under an earlier controller are lost here: the parameters start from the new
    // controller's defaults, in its order, so a compiled parameter index also indexes m_params.
    m_params.clear();
    ++m_paramsVersion;
    for (const auto& p : m_compiled->parameters) m_params.push_back(Parameter{p.defaultFloat, p.defaultInt, p.defaultBool});
    return true;
}

void Animator::SetController(AnimatorController* controller) {
    m_Controller = controller;
    // Assigning the controller already in use also restarts the layers, but the parameters keep
    // their values because nothing is compiled again.
    ResetLayers();
}

// The parameter setters and getters come through here. A missing controller, an unknown id or a
// wrong type logs a warning and gives nullptr, which setters ignore and getters turn into false or
// 0.
Animator::Parameter* Animator::Find(int id, Type type, const char* op) {
    if (!EnsureController()) {
        Log::Warning("Animator on '{}' has no controller: {} ignored", name(), op);
        return nullptr;
    }
    int index = m_compiled->FindParameter(id);
    if (index < 0) {
        Log::Warning("Animator on '{}': {}: parameter 'Hash {}' does not exist", name(), op, id);
        return nullptr;
    }
    const auto& p = m_compiled->parameters[static_cast<std::size_t>(index)];
    if (p.type != type) {
        Log::Warning("Animator on '{}': {}: parameter '{}' is of another type", name(), op, p.name);
        return nullptr;
    }
    ++m_paramsVersion;   // the caller may write it (a read through here costs a recheck at most)
    return &m_params[static_cast<std::size_t>(index)];
}

const Animator::Parameter* Animator::Find(int id, Type type, const char* op) const {
    return const_cast<Animator*>(this)->Find(id, type, op);
}

// The trigger stays set until a transition that tests it is chosen, ResetTrigger or StandInStates
// clears it, or a newly compiled controller replaces the parameters.
void Animator::SetTrigger(int id) {
    if (auto* p = Find(id, Type::Trigger, "SetTrigger")) p->b = true;
}
void Animator::ResetTrigger(int id) {
    if (auto* p = Find(id, Type::Trigger, "ResetTrigger")) p->b = false;
}
bool Animator::IsTriggerSet(int id) const {
    auto* p = Find(id, Type::Trigger, "IsTriggerSet");
    return p && p->b;
}
void Animator::SetBool(int id, bool value) {
    if (auto* p = Find(id, Type::Bool, "SetBool")) p->b = value;
}
bool Animator::GetBool(int id) const {
    auto* p = Find(id, Type::Bool, "GetBool");
    return p && p->b;
}
void Animator::SetFloat(int id, float value) {
    if (auto* p = Find(id, Type::Float, "SetFloat")) p->f = value;
}
float Animator::GetFloat(int id) const {
    auto* p = Find(id, Type::Float, "GetFloat");
    return p ? p->f : 0.0f;
}
void Animator::SetInteger(int id, int value) {
    if (auto* p = Find(id, Type::Int, "SetInteger")) p->i = value;
}
int Animator::GetInteger(int id) const {
    auto* p = Find(id, Type::Int, "GetInteger");
    return p ? p->i : 0;
}

// --- lifecycle

void Animator::OnEnable() {
    // Enabling starts again from the default states, while parameter values set before are kept.
    ResetLayers();
    Engine::Current().GetService<AnimationSystem>().Register(*this);
}

void Animator::OnDisable() {
    // When a callback disables the animator in the middle of its own update, this makes FireEvents
    // or CallBehaviours return false, and the update ends there.
    ++m_generation;
    if (auto* engine = Engine::TryCurrent())
        if (auto* system = engine->FindService<AnimationSystem>()) system->Unregister(*this);
}

// Rebuilds the layers at their default states. Clips are not bound and behaviours not called here;
// the first TickLayer does that. Without a usable controller the layers stay empty and m_layersFor
// stays null.
void Animator::ResetLayers() {
    ++m_generation;
    m_layers.clear();
    m_layersFor = nullptr;
    if (!EnsureController()) return;
    m_layersFor = m_compiled.get();
    for (std::size_t li = 0; li < m_compiled->layers.size(); ++li) {
        const auto& layer = m_compiled->layers[li];
        Layer& l = m_layers.emplace_back();
        Stand(l, static_cast<int>(li), layer.defaultState);
        l.behaviours.resize(layer.states.size());
        for (std::size_t si = 0; si < layer.states.size(); ++si) {
            for (const auto& type : layer.states[si].def.behaviours)
                if (auto b = CreateStateMachineBehaviour(type)) l.behaviours[si].push_back(std::move(b));
            // Behaviours attached by code are matched by layer and state name, so they return
            // after a reset, and after a controller swap when the new controller has such a state.
            // They come after those the controller names.
            for (const auto& a : m_attached)
                if (a.layer == static_cast<int>(li) && a.state == layer.states[si].def.name) l.behaviours[si].push_back(a.behaviour);
        }
    }
}

bool Animator::AddStateBehaviour(std::string_view stateName, std::shared_ptr<StateMachineBehaviour> behaviour, int layerIndex) {
    if (!behaviour) return false;
    if (EnsureController() && layerIndex >= 0 && layerIndex < static_cast<int>(m_compiled->layers.size())) {
        const auto& states = m_compiled->layers[static_cast<std::size_t>(layerIndex)].states;
        for (std::size_t si = 0; si < states.size(); ++si) {
            if (states[si].def.name != stateName) continue;
            // Kept in m_attached for later resets, and put straight into the live layer below if
            // one is built. A state that has already been entered gets no late OnStateEnter call.
            m_attached.push_back(Attached{layerIndex, std::string(stateName), behaviour});
            if (m_layersFor == m_compiled.get()) m_layers[static_cast<std::size_t>(layerIndex)].behaviours[si].push_back(behaviour);
            return true;
        }
    }
    Log::Error("Animator on '{}': no state '{}' in layer {} to attach a behaviour to", name(), stateName, layerIndex);
    return false;
}

// The layers keep ownership, so the pointers should not be held past a reset of the layers.
std::vector<StateMachineBehaviour*> Animator::AllBehaviours() const {
    std::vector<StateMachineBehaviour*> out;
    for (const auto& l : m_layers)
        for (const auto& list : l.behaviours)
            for (const auto& b : list) out.push_back(b.get());
    return out;
}

// --- state information

int Animator::layerCount() const { return EnsureController() ? static_cast<int>(m_compiled->layers.size()) : 0; }

AnimatorStateInfo Animator::Info(int layer, int state, double time) const {
    const auto& s = m_compiled->layers[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(state)];
    AnimatorStateInfo info;
    info.shortNameHash = s.shortNameHash;
    info.fullPathHash = s.fullPathHash;
    // Not wrapped for loops: a time of 1.5 in a state 0.6 long gives 2.5, halfway through the
    // third playing.
    info.normalizedTime = static_cast<float>(time / s.def.length);
    info.length = s.def.length;
    info.speed = s.def.speed;
    info.speedMultiplier = m_speed;
    info.loop = s.def.loop;
    return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layerIndex) const {
    if (layerIndex < 0 || layerIndex >= layerCount()) {
        Log::Error("Animator on '{}': invalid layer index {}", name(), layerIndex);
        return {};
    }
    // Before the first enabling the machine stands at the start of the default state.
    if (m_layersFor != m_compiled.get())
        return Info(layerIndex, m_compiled->layers[static_cast<std::size_t>(layerIndex)].defaultState, 0);
    const Layer& l = m_layers[static_cast<std::size_t>(layerIndex)];
    return Info(layerIndex, l.current, l.time);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layerIndex) const {
    if (!IsInTransition(layerIndex)) return {};
    const auto* t = m_layers[static_cast<std::size_t>(layerIndex)].pending;
    const auto& dest = m_compiled->layers[static_cast<std::size_t>(layerIndex)].states[static_cast<std::size_t>(t->destination)];
    // The destination does not advance while the transition is pending, so it is reported at its
    // offset: 0.25 of a state 2 long is time 0.5, which Info turns back into 0.25.
    return Info(layerIndex, t->destination, static_cast<double>(t->offset) * dest.def.length);
}

bool Animator::IsInTransition(int layerIndex) const {
    // pending points into the compiled controller, so it is looked at only while the layers belong
    // to the present one.
    return m_layersFor && m_layersFor == m_compiled.get() && layerIndex >= 0 &&
           layerIndex < static_cast<int>(m_layers.size()) && m_layers[static_cast<std::size_t>(layerIndex)].pending;
}

// --- the update

bool Animator::Holds(const CompiledController::Transition& t, float from, float to, bool loop) const {
    for (const auto& c : t.conditions) {
        const Parameter& p = m_params[static_cast<std::size_t>(c.parameter)];
        const bool isFloat = m_compiled->parameters[static_cast<std::size_t>(c.parameter)].type == Type::Float;
        const float number = isFloat ? p.f : static_cast<float>(p.i);
        bool ok = false;
        switch (c.mode) {
            case AnimatorConditionMode::If: ok = p.b; break;
            case AnimatorConditionMode::IfNot: ok = !p.b; break;
            case AnimatorConditionMode::Greater: ok = number > c.threshold; break;
            case AnimatorConditionMode::Less: ok = number < c.threshold; break;
            case AnimatorConditionMode::Equals: ok = number == c.threshold; break;
            case AnimatorConditionMode::NotEqual: ok = number != c.threshold; break;
        }
        if (!ok) return false;
    }
    if (!t.hasExitTime) return true;
    if (loop && t.exitTime < 1.0f) {
        // Met once per loop: a point k + exitTime lies in (from, to].
        return to > from && std::floor(to - t.exitTime + kTimeEpsilon) > std::floor(from - t.exitTime + kTimeEpsilon);
    }
    // Here the exit time stays met once passed, so a condition that comes true later can still let
    // the transition go. In a looping state an exitTime of 2 waits for two whole playings.
    return to + kTimeEpsilon >= t.exitTime;
}

// Copies the numbers TickLayer's short path reads, so a change of the current state has to go
// through here or that path would run with the old state's length and speed. Time, pending and the
// bound clip are left to the caller.
void Animator::Stand(Layer& l, int layer, int state) {
    l.current = state;
    const auto& states = m_compiled->layers[static_cast<std::size_t>(layer)].states;
    if (state < 0 || state >= static_cast<int>(states.size())) return;
    const auto& s = states[static_cast<std::size_t>(state)];
    l.length = s.def.length;
    l.speed = s.def.speed;
    l.loop = s.def.loop;
    l.events = s.clip >= 0 && !m_compiled->clips[static_cast<std::size_t>(s.clip)].events.empty();
}

void Animator::BindClip(ClipPlayback& playback, int layer, int state) {
    const auto& s = m_compiled->layers[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(state)];
    if (s.clip < 0) {
        playback.Clear();
        return;
    }
    const auto& clip = m_compiled->clips[static_cast<std::size_t>(s.clip)];
    Engine* engine = Engine::TryCurrent();
    AnimationSystem* system = engine ? engine->FindService<AnimationSystem>() : nullptr;
    for (const auto& path : playback.Bind(clip, transform(), system ? &system->sharedTrackValues() : nullptr)) {
        std::string key = clip.name + "/" + path;
        // A state binds its clip again on each entry, so a missing path is remembered by clip and
        // path and reported once per animator.
        if (std::find(m_reportedMissing.begin(), m_reportedMissing.end(), key) != m_reportedMissing.end()) continue;
        m_reportedMissing.push_back(key);
        Log::Error("Animator on '{}': clip '{}' animates '{}', which is not below it", name(), clip.name, path);
    }
}

bool Animator::FireEvents(int layer, int state, float from, float to, bool inclusive) {
    const auto& s = m_compiled->layers[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(state)];
    // Written as !(to >= from) so that a time that is not a number fires nothing, just like a step
    // that runs backwards.
    if (s.clip < 0 || !(to >= from) || m_compiled->clips[static_cast<std::size_t>(s.clip)].events.empty()) return true;
    const auto compiled = m_compiled;   // a receiver may swap the controller
    const auto& clip = compiled->clips[static_cast<std::size_t>(s.clip)];
    auto due = [&](float at) { return (at > from || (inclusive && at >= from)) && at <= to + kTimeEpsilon; };
    std::vector<std::pair<float, const AnimationEvent*>> fire;
    if (s.def.loop) {
        // A step may span several playings: from 0.9 to 2.1, an event at 0.5 is due at 1.5, and an
        // event at 0 is due at both 1 and 2.
        for (float k = std::floor(from); k <= std::floor(to); k += 1.0f)
            for (const auto& e : clip.events)
                if (due(k + e.time)) fire.emplace_back(k + e.time, &e);
    } else {
        for (const auto& e : clip.events)
            if (due(e.time)) fire.emplace_back(e.time, &e);
    }
    // A clip need not list its events in time order. Events at the same time keep the clip's
    // order.
    std::stable_sort(fire.begin(), fire.end(), [](auto& a, auto& b) { return a.first < b.first; });
    const auto generation = m_generation;
    for (const auto& [at, e] : fire) {
        if (!SendAnimationEvent(gameObject(), *e))
            Log::Error("'{}' AnimationEvent '{}' on animation '{}' has no receiver! Are you missing a component?", name(),
                       e->functionName, clip.name);
        // The receiver restarted or disabled the machine: the remaining events are dropped, and
        // false tells TickLayer not to touch its layer again.
        if (m_generation != generation) return false;
    }
    return true;
}

// Returns false when a behaviour restarted or disabled the machine. The behaviours after it in the
// list are then not called, and the caller must leave its Layer reference alone.
bool Animator::CallBehaviours(Callback which, int layer, int state, const AnimatorStateInfo& info) {
    // Copies: a behaviour may restart the machine, dropping the lists it sits in and the
    // controller the caller reads.
    const Behaviours list = m_layers[static_cast<std::size_t>(layer)].behaviours[static_cast<std::size_t>(state)];
    if (list.empty()) return true;
    const auto compiled = m_compiled;
    const auto generation = m_generation;
    for (const auto& b : list) {
        switch (which) {
            case Callback::Enter: b->OnStateEnter(*this, info, layer); break;
            case Callback::Update: b->OnStateUpdate(*this, info, layer); break;
            case Callback::Exit: b->OnStateExit(*this, info, layer); break;
        }
        if (m_generation != generation) return false;
    }
    return true;
}

// dt already includes the animator's own speed, which AnimationSystem::Update multiplies in; a
// state's speed is applied in TickLayer.
void Animator::Tick(float dt) {
    if (!EnsureController()) {
        if (!m_layers.empty()) ResetLayers();
        return;
    }
    if (m_layersFor != m_compiled.get()) ResetLayers();
    // A callback that swaps the controller restarts the machine, and the update stops there
    // without reading the old one again (events and behaviours keep it alive while they run).
    const std::size_t layers = m_compiled->layers.size();
    for (std::size_t li = 0; li < layers; ++li)
        if (!TickLayer(static_cast<int>(li), dt)) return;
}

bool Animator::TickLayer(int li, float dt) {
    // Every callback below may restart the machine (a behaviour disables the object); the
    // update stops there, and l is not touched again.
    Layer& l = m_layers[static_cast<std::size_t>(li)];
    if (l.entered && !l.pending && l.quietAt == m_paramsVersion && !l.events &&
        l.behaviours[static_cast<std::size_t>(l.current)].empty()) {
        // Standing in a state nothing can leave yet, with nothing to call: what the full update
        // below does then, from the numbers kept beside the time.
        const double advance = static_cast<double>(dt) * l.speed;
        // This and the Sample below must match the full path's to and ClipTime, or the pose would
        // jump when a layer changes between the two paths.
        const float to = static_cast<float>((l.time + advance) / l.length);
        l.time += advance;
        l.justEntered = false;
        l.playback.Sample(l.loop ? to - std::floor(to) : std::clamp(to, 0.0f, 1.0f));
        return true;
    }
    const auto& layer = m_compiled->layers[static_cast<std::size_t>(li)];
    if (!l.entered) {
        l.entered = true;
        // Bound before the Enter callbacks, so fromCurrent tracks take their start values before a
        // behaviour can move the targets.
        BindClip(l.playback, li, l.current);
        if (!CallBehaviours(Callback::Enter, li, l.current, Info(li, l.current, l.time))) return false;
        l.playback.Sample(ClipTime(layer.states[static_cast<std::size_t>(l.current)].def, static_cast<float>(l.time)));
    }
    const auto& state = layer.states[static_cast<std::size_t>(l.current)];
    // With dt 0.1, speed 2, length 0.5 and time 0.2, the step advances 0.2 and runs from 0.4 to
    // 0.8.
    const double advance = static_cast<double>(dt) * state.def.speed;
    const float from = static_cast<float>(l.time / state.def.length);
    const float to = static_cast<float>((l.time + advance) / state.def.length);

    // While a transition is pending no other is considered, so it cannot be interrupted by a later
    // parameter change.
    if (!l.pending && l.quietAt != m_paramsVersion) {
        const CompiledController::Transition* chosen = nullptr;
        bool timed = false;   // a transition waits for an exit time
        // Transitions from any state are tried before the state's own, and the first that holds
        // wins, so list order is priority.
        for (const auto& t : layer.anyState) {
            if (t.destination == l.current && !t.canTransitionToSelf) continue;
            timed = timed || t.hasExitTime;
            if (Holds(t, from, to, state.def.loop)) {
                chosen = &t;
                break;
            }
        }
        for (std::size_t i = 0; !chosen && i < state.transitions.size(); ++i) {
            timed = timed || state.transitions[i].hasExitTime;
            if (Holds(state.transitions[i], from, to, state.def.loop)) chosen = &state.transitions[i];
        }
        // With no exit time to wait for, only a parameter write can make a transition hold, so the
        // search is skipped until m_paramsVersion moves.
        if (!chosen && !timed) l.quietAt = m_paramsVersion;
        if (chosen) {
            l.pending = chosen;
            l.pendingElapsed = 0;
            for (const auto& c : chosen->conditions)
                if (m_compiled->parameters[static_cast<std::size_t>(c.parameter)].type == Type::Trigger)
                    m_params[static_cast<std::size_t>(c.parameter)].b = false;
            ++m_paramsVersion;
            // Bound when the transition is chosen, so fromCurrent tracks start from what their
            // targets hold before this step poses the current state.
            BindClip(l.nextPlayback, li, chosen->destination);
        }
    }

    l.time += advance;
    // The first step after entering also fires events lying exactly at its start, such as one at
    // time 0.
    const bool inclusive = l.justEntered;
    l.justEntered = false;
    if (!FireEvents(li, l.current, from, to, inclusive)) return false;
    if (!l.behaviours[static_cast<std::size_t>(l.current)].empty() &&
        !CallBehaviours(Callback::Update, li, l.current, Info(li, l.current, l.time)))
        return false;

    // The state is posed at its final time even when it is left now: a step ends at rest.
    l.playback.Sample(ClipTime(state.def, to));
    if (!l.pending) return true;
    // The step that chose the transition counts too: duration 0 leaves in this same tick, and 0.1
    // at 1/60 per step leaves on the sixth. The state's speed plays no part.
    l.pendingElapsed += dt;
    if (l.pendingElapsed + kTimeEpsilon < l.pending->duration) return true;

    const auto* t = l.pending;
    const int old = l.current;
    // Taken before the layer moves on: Exit callbacks get the old state at its last time, although
    // the layer already stands in the new one when they run.
    const AnimatorStateInfo oldInfo = Info(li, old, l.time);
    const auto& next = layer.states[static_cast<std::size_t>(t->destination)];
    l.pending = nullptr;
    // The quiet mark was earned by the old state's transitions and says nothing about the new
    // state's.
    l.quietAt = kNoVersion;
    Stand(l, li, t->destination);
    l.time = static_cast<double>(t->offset) * next.def.length;
    l.justEntered = true;
    // The clip bound when the transition was chosen becomes the playing one; binding again here
    // would take fresh fromCurrent values.
    std::swap(l.playback, l.nextPlayback);
    l.nextPlayback.Clear();
    if (!CallBehaviours(Callback::Exit, li, old, oldInfo)) return false;
    if (!CallBehaviours(Callback::Enter, li, l.current, Info(li, l.current, l.time))) return false;
    // Poses the new state within the same tick, over the old clip's last pose where both animate
    // the same property.
    l.playback.Sample(ClipTime(next.def, t->offset));
    return true;
}

}  // namespace engine

namespace engine {

// One state index per layer, in the form StandInStates takes, or an empty list without a usable
// controller. Layers not built yet report their default state.
std::vector<int> Animator::CurrentStates() const {
    std::vector<int> states;
    if (!EnsureController()) return states;
    for (std::size_t li = 0; li < m_compiled->layers.size(); ++li)
        states.push_back(m_layersFor == m_compiled.get() ? m_layers[li].current : m_compiled->layers[li].defaultState);
    return states;
}

// Puts the layers straight into the given states, at time 0 and without calling Exit or Enter
// behaviours. Layers beyond the list, or with an index out of range, stay as they are.
void Animator::StandInStates(const std::vector<int>& states) {
    if (!EnsureController()) return;
    if (m_layersFor != m_compiled.get()) ResetLayers();
    for (std::size_t i = 0; i < m_params.size() && i < m_compiled->parameters.size(); ++i)
        if (m_compiled->parameters[i].type == Type::Trigger) m_params[i].b = false;
    ++m_paramsVersion;
    for (std::size_t li = 0; li < m_layers.size() && li < states.size(); ++li) {
        const auto& layer = m_compiled->layers[li];
        if (states[li] < 0 || states[li] >= static_cast<int>(layer.states.size())) continue;
        Layer& l = m_layers[li];
        l.pending = nullptr;
        l.pendingElapsed = 0;
        l.quietAt = kNoVersion;
        Stand(l, static_cast<int>(li), states[li]);
        l.time = 0;
        // Marked as entered so that the next TickLayer does not bind the clip again or call
        // OnStateEnter; justEntered still lets events at time 0 fire then.
        l.entered = true;
        l.justEntered = true;
        l.nextPlayback.Clear();
        BindClip(l.playback, static_cast<int>(li), l.current);
        l.playback.Sample(ClipTime(layer.states[static_cast<std::size_t>(l.current)].def, 0.0f));
    }
}

}  // namespace engine
