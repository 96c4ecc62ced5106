#pragma once
// Methods that animation events may call, by name. A component class registers each method
// once (registering again does nothing):
//
//   engine::RegisterAnimationEvent<&SoulEnemy::AttackPlayer>("AttackPlayer");
//
// When an event fires, every component on the animator's object whose class registered the
// event's function name is called, disabled components included, in component order. A method
// takes no argument, or one of: float (floatParameter), int (intParameter), const std::string&
// (stringParameter), const AnimationEvent& (all of it).
#include "engine/anim/AnimationClip.h"
#include "engine/core/Component.h"
#include "engine/core/Delegate.h"

#include <string>
#include <tuple>
#include <type_traits>

namespace engine {

namespace anim_detail {
template <class M> struct Member;
template <class C, class R, class... A> struct Member<R (C::*)(A...)> {
    using type = C;
    using args = std::tuple<std::remove_cvref_t<A>...>;
};
template <class C, class R, class... A> struct Member<R (C::*)(A...) noexcept> : Member<R (C::*)(A...)> {};
}  // namespace anim_detail

using AnimationEventCall = bool (*)(Component&, const AnimationEvent&);
void RegisterAnimationEventReceiver(std::string name, const void* identity, AnimationEventCall call);

template <auto Method>
void RegisterAnimationEvent(std::string name) {
    using C = typename anim_detail::Member<decltype(Method)>::type;
    using Args = typename anim_detail::Member<decltype(Method)>::args;
    static_assert(std::is_base_of_v<Component, C>, "animation events call methods of components");
    AnimationEventCall call = [](Component& component, const AnimationEvent& e) {
        auto* receiver = dynamic_cast<C*>(&component);
        if (!receiver) return false;
        if constexpr (std::is_same_v<Args, std::tuple<>>) (receiver->*Method)();
        else if constexpr (std::is_same_v<Args, std::tuple<AnimationEvent>>) (receiver->*Method)(e);
        else if constexpr (std::is_same_v<Args, std::tuple<std::string>>) (receiver->*Method)(e.stringParameter);
        else if constexpr (std::is_same_v<Args, std::tuple<int>>) (receiver->*Method)(e.intParameter);
        else if constexpr (std::is_same_v<Args, std::tuple<float>>) (receiver->*Method)(e.floatParameter);
        else static_assert(std::is_same_v<Args, void>, "an animation event method takes nothing, float, int, a string or the event");
        return true;
    };
    RegisterAnimationEventReceiver(std::move(name), &detail::MethodTag<Method>::id, call);
}

// Calls the event's receivers on the object's components; false when there was none.
bool SendAnimationEvent(GameObject& object, const AnimationEvent& event);

}  // namespace engine
