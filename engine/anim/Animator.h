#pragma once
// Runs an AnimatorController's state machine on its object: parameters set by hashed name,
// states that play clips on child transforms, transitions, state behaviours and events.
//
// When things happen. Every animator updates once per frame in the animation phase
// (PreLateUpdate::DirectorUpdateAnimation: after Update, the main-thread queue and routine
// resumptions, before LateUpdate), with dt = scaled deltaTime × speed(). Per layer, in order:
//   1. The first update after enabling enters the default state (OnStateEnter).
//   2. Transitions are evaluated against the parameters as they stand (a trigger set anywhere
//      earlier in the frame counts) and the normalised time the state reaches in this update.
//   3. The state's time advances by dt × the state's speed.
//   4. Clip events whose time was passed fire, in time order (each loop again for a looping state).
//   5. OnStateUpdate of the state's behaviours.
//   6. The clip poses its transforms.
//   7. If a transition is due to complete (its duration in animator seconds has run; at once
//      for 0): OnStateExit of the old state's behaviours, then OnStateEnter of the new state's,
//      and the new state is posed at its start.
// So a state is left in the same frame's animation phase that saw its trigger, or in the update
// in which its normalised time reached the exit time, after its last OnStateUpdate. A cross-fade
// is not blended: the source plays on for the transition's duration and then the destination
// takes over from its offset. fromCurrent start values are taken when the transition into the
// state begins, before anything else poses the targets in that update.
//
// Disabling keeps the parameters; enabling again starts over in the default state with fresh
// instances of the behaviours attached by type name.
#include "engine/anim/AnimatorController.h"
#include "engine/anim/StateMachineBehaviour.h"
#include "engine/core/Component.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct AnimatorStateInfo {
    int shortNameHash = 0;      // StringToHash of the state's name
    int fullPathHash = 0;       // StringToHash of "Layer.State"
    float normalizedTime = 0;   // completed loops plus the fraction of the current one
    float length = 0;           // seconds of one playing
    float speed = 1;            // the state's speed
    float speedMultiplier = 1;  // the animator's speed
    bool loop = false;

    // The state's name, or "Layer.State".
    bool IsName(std::string_view name) const;
};

class Animator : public Component {
public:
    // FNV-1a (32 bits) of the name: stable across runs and builds.
    static constexpr int StringToHash(std::string_view name) {
        std::uint32_t h = 2166136261u;
        for (char c : name) {
            h ^= static_cast<unsigned char>(c);
            h *= 16777619u;
        }
        return static_cast<int>(h);
    }

    AnimatorController* runtimeAnimatorController() const { return m_Controller.get(); }
    // Starts over with the new controller (parameters at their defaults).
    void SetController(AnimatorController* controller);

    // A name or hash the controller does not define, or of another type, is a warning and
    // changes nothing; reads of it return the default value.
    void SetTrigger(int id);
    void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name)); }
    void ResetTrigger(int id);
    void ResetTrigger(std::string_view name) { ResetTrigger(StringToHash(name)); }
    void SetBool(int id, bool value);
    void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value); }
    bool GetBool(int id) const;
    bool GetBool(std::string_view name) const { return GetBool(StringToHash(name)); }
    void SetFloat(int id, float value);
    void SetFloat(std::string_view name, float value) { SetFloat(StringToHash(name), value); }
    float GetFloat(int id) const;
    float GetFloat(std::string_view name) const { return GetFloat(StringToHash(name)); }
    void SetInteger(int id, int value);
    void SetInteger(std::string_view name, int value) { SetInteger(StringToHash(name), value); }
    int GetInteger(int id) const;
    int GetInteger(std::string_view name) const { return GetInteger(StringToHash(name)); }
    // Whether the trigger is set and not yet consumed.
    bool IsTriggerSet(int id) const;

    float speed() const { return m_speed; }
    void SetSpeed(float speed) { m_speed = speed; }

    int layerCount() const;
    // An empty info (and one error line) for a layer the controller does not have.
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layerIndex) const;
    // The destination of the transition under way; empty when there is none.
    AnimatorStateInfo GetNextAnimatorStateInfo(int layerIndex) const;
    bool IsInTransition(int layerIndex) const;
    // The state each layer stands in, by its index in the controller (the default one before
    // the first update).
    std::vector<int> CurrentStates() const;
    // Stands each layer in the given state at its start, posed there, with no transition under
    // way and no trigger left set; no behaviour hears of it (a position put back, not played).
    // An index out of range leaves its layer as it is.
    void StandInStates(const std::vector<int>& states);

    // Attaches an instance to a state; it stays attached across re-enabling. False (and one
    // error line) when the layer has no such state.
    bool AddStateBehaviour(std::string_view stateName, std::shared_ptr<StateMachineBehaviour> behaviour, int layerIndex = 0);
    template <class T> T* GetBehaviour() const {
        for (auto* b : AllBehaviours())
            if (auto* t = dynamic_cast<T*>(b)) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> GetBehaviours() const {
        std::vector<T*> out;
        for (auto* b : AllBehaviours())
            if (auto* t = dynamic_cast<T*>(b)) out.push_back(t);
        return out;
    }

    template <class F> void Fields(F& f) { f("m_Controller", m_Controller); }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AnimationSystem;
    using Behaviours = std::vector<std::shared_ptr<StateMachineBehaviour>>;
    struct Parameter {
        float f = 0;
        int i = 0;
        bool b = false;
    };
    struct Layer {
        int current = -1;
        double time = 0;            // seconds into the current state, at the state's speed
        bool entered = false;       // OnStateEnter has run for the current state
        bool justEntered = true;    // events at the state's start time are still due
        const CompiledController::Transition* pending = nullptr;
        float pendingElapsed = 0;
        // The parameters' version at which no transition out of the current state held, when
        // none of them waits for an exit time: until a parameter changes none can hold.
        std::uint64_t quietAt = kNoVersion;
        // The current state's numbers, beside its time: a frame of a state that no transition
        // can leave and that has no events reads nothing else of the controller (see Stand).
        float length = 1;
        float speed = 1;
        bool loop = false;
        bool events = false;        // its clip has events
        std::vector<Behaviours> behaviours;   // per state
        ClipPlayback playback;      // the current state's clip
        ClipPlayback nextPlayback;  // the destination's, bound when its transition began
    };
    struct Attached {
        int layer;
        std::string state;
        std::shared_ptr<StateMachineBehaviour> behaviour;
    };

    // Compiles the controller on first need; false (after one error line) if it cannot run.
    bool EnsureController() const;
    void ResetLayers();
    void Tick(float deltaTime);
    bool TickLayer(int index, float dt);
    Parameter* Find(int id, AnimatorControllerParameterType type, const char* op);
    const Parameter* Find(int id, AnimatorControllerParameterType type, const char* op) const;
    bool Holds(const CompiledController::Transition& t, float from, float to, bool loop) const;
    void BindClip(ClipPlayback& playback, int layer, int state);
    // Makes state the layer's current one (its numbers copied beside it).
    void Stand(Layer& l, int layer, int state);
    AnimatorStateInfo Info(int layer, int state, double time) const;
    // These two return false when a callback restarted the machine.
    bool FireEvents(int layer, int state, float from, float to, bool inclusive);
    enum class Callback { Enter, Update, Exit };
    bool CallBehaviours(Callback which, int layer, int state, const AnimatorStateInfo& info);
    std::vector<StateMachineBehaviour*> AllBehaviours() const;

    Ref<AnimatorController> m_Controller;
    float m_speed = 1;
    mutable std::shared_ptr<const CompiledController> m_compiled;
    mutable const AnimatorController* m_compiledFrom = nullptr;
    mutable bool m_reportedBroken = false;
    mutable std::vector<Parameter> m_params;
    std::vector<Layer> m_layers;
    const CompiledController* m_layersFor = nullptr;   // what m_layers were set up for
    std::vector<std::string> m_reportedMissing;        // "clip/path" of missing targets, reported once
    std::vector<Attached> m_attached;
    static constexpr std::uint64_t kNoVersion = ~std::uint64_t{0};
    mutable std::uint64_t m_paramsVersion = 0;   // rises with every change to a parameter
    std::uint64_t m_generation = 0;   // changes whenever enabling, disabling or a new controller restarts the machine
    std::int32_t m_systemSlot = -1;   // its place in the animation system's list; -1 when not listed
};

}  // namespace engine
