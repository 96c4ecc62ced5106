#pragma once
// Code attached to animator states. The animator calls, for the states a behaviour is
// attached to: OnStateEnter when the state becomes current, OnStateUpdate on every animation
// update while it is current, OnStateExit when it is left (see Animator.h for when in the frame).
//
// Attached by type name in the controller's data (each animator makes its own instances of
// registered types, afresh whenever it is enabled) or as an instance through
// Animator::AddStateBehaviour.
#include "engine/core/Object.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>

namespace engine {

class Animator;
struct AnimatorStateInfo;

class StateMachineBehaviour : public Object {
public:
    virtual void OnStateEnter(Animator&, const AnimatorStateInfo&, int /*layerIndex*/) {}
    virtual void OnStateUpdate(Animator&, const AnimatorStateInfo&, int /*layerIndex*/) {}
    virtual void OnStateExit(Animator&, const AnimatorStateInfo&, int /*layerIndex*/) {}
};

using BehaviourFactory = std::function<std::unique_ptr<StateMachineBehaviour>()>;

// Registering a name again for the same type does nothing; for another type it throws
// std::logic_error.
void RegisterStateMachineBehaviour(std::string name, const std::type_info& type, BehaviourFactory factory);
template <class T>
void RegisterStateMachineBehaviour(std::string name) {
    static_assert(std::is_base_of_v<StateMachineBehaviour, T>, "a state behaviour derives from StateMachineBehaviour");
    RegisterStateMachineBehaviour(std::move(name), typeid(T), [] { return std::make_unique<T>(); });
}
bool IsStateMachineBehaviourRegistered(std::string_view name);
// nullptr for a name nobody registered.
std::unique_ptr<StateMachineBehaviour> CreateStateMachineBehaviour(std::string_view name);

}  // namespace engine
