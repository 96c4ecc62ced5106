#pragma once
// Bound callables that compare equal when they call the same method on the same receiver,
// so a subscriber can build a fresh handler to unsubscribe with. A delegate is a receiver
// pointer, a thunk, a pointer to what is known of the bound method (its identity, its name for
// traces, how to describe its receiver) and the receiver's object id for its liveness: 32
// bytes, trivially copyable, nothing allocated or counted when one is made or copied.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/Object.h"

namespace engine {

namespace detail {

// One distinct address per bound method: identity survives identical-code folding.
template <auto Method>
struct MethodTag {
    static constexpr char id = 0;
};

template <auto Method>
std::string_view MethodName() {
    // "... [with auto Method = &TurnController::OnBeginTurn; ...]" -> "TurnController::OnBeginTurn"
    std::string_view pretty = __PRETTY_FUNCTION__;
    auto start = pretty.find("Method = ");
    if (start == std::string_view::npos) return pretty;
    start += 9;
    if (start < pretty.size() && pretty[start] == '&') ++start;
    auto end = pretty.find_first_of(";]", start);
    return pretty.substr(start, end - start);
}

template <class C>
std::string DescribeReceiver(const void* receiver) {
    if constexpr (std::is_base_of_v<Object, C>) {
        return DescribeObject(static_cast<const C*>(receiver));
    } else if constexpr (std::is_polymorphic_v<C>) {
        if (auto* object = dynamic_cast<const Object*>(static_cast<const C*>(receiver)))
            return DescribeObject(object);
        return "object";
    } else {
        return "object";
    }
}

// What a delegate knows of what it calls, one constant per bound method (or function, or
// callable type): its address is the method's identity, distinct even when two methods
// compile to the same code.
struct DelegateMeta {
    const void* identity;   // the bound method's, whatever the receiver's static type
    std::string_view (*name)();
    std::string (*describe)(const void* receiver);   // null: not an engine object's method
};

template <auto Method, class C>
inline constexpr DelegateMeta kBoundMeta{&MethodTag<Method>::id, &MethodName<Method>, &DescribeReceiver<C>};
template <auto Function>
inline constexpr DelegateMeta kFreeMeta{&MethodTag<Function>::id, &MethodName<Function>, nullptr};
inline std::string_view LambdaName() { return "lambda"; }
template <class F>
struct CallableTag {
    static constexpr char id = 0;
};
template <class F>
inline constexpr DelegateMeta kCallableMeta{&CallableTag<F>::id, &LambdaName, nullptr};

}  // namespace detail

template <class Signature>
class Delegate;

template <class R, class... Args>
class Delegate<R(Args...)> {
public:
    Delegate() = default;

    // A member function bound to its receiver.
    template <auto Method, class C>
    static Delegate Bind(C* receiver) {
        Delegate d;
        d.m_receiver = const_cast<void*>(static_cast<const void*>(receiver));
        d.m_thunk = [](void* r, Args... args) -> R {
            return (static_cast<C*>(r)->*Method)(std::forward<Args>(args)...);
        };
        d.m_meta = &detail::kBoundMeta<Method, std::remove_cv_t<C>>;
        d.m_life = IdOf(receiver);
        return d;
    }

    // A free (or static) function: equal to every other delegate of the same function.
    template <auto Function>
    static Delegate Free() {
        Delegate d;
        d.m_thunk = [](void*, Args... args) -> R { return Function(std::forward<Args>(args)...); };
        d.m_meta = &detail::kFreeMeta<Function>;
        return d;
    }

    // A callable the caller keeps alive for as long as the delegate may be called (the
    // delegate holds a pointer to it, not a copy); equal only to delegates of that callable.
    template <class F>
    static Delegate Lambda(F& callable) {
        Delegate d;
        d.m_receiver = const_cast<void*>(static_cast<const void*>(&callable));
        d.m_thunk = [](void* r, Args... args) -> R { return (*static_cast<F*>(r))(std::forward<Args>(args)...); };
        d.m_meta = &detail::kCallableMeta<F>;
        return d;
    }
    template <class F>
    static Delegate Lambda(const F&&) = delete;   // a temporary would be gone before the call

    R operator()(Args... args) const { return m_thunk(m_receiver, std::forward<Args>(args)...); }
    explicit operator bool() const { return m_thunk != nullptr; }

    friend bool operator==(const Delegate& a, const Delegate& b) {
        return a.Identity() == b.Identity() && a.m_receiver == b.m_receiver;
    }

    std::size_t Hash() const {
        auto h1 = std::hash<const void*>{}(Identity());
        auto h2 = std::hash<const void*>{}(m_receiver);
        return h1 ^ (h2 + 0x9e3779b97f4a7c15ull + (h1 << 6) + (h1 >> 2));
    }

    std::string_view MethodName() const { return m_meta ? m_meta->name() : std::string_view{}; }
    std::string ReceiverText() const {
        return m_meta && m_meta->describe && IsReceiverAlive() ? m_meta->describe(m_receiver) : std::string{};
    }
    // False once an engine object that the delegate is bound to has been destroyed.
    bool IsReceiverAlive() const { return !m_life.IsSet() || m_life.Alive(); }

private:
    using Thunk = R (*)(void*, Args...);
    const void* Identity() const { return m_meta ? m_meta->identity : nullptr; }

    void* m_receiver = nullptr;
    Thunk m_thunk = nullptr;
    const detail::DelegateMeta* m_meta = nullptr;
    ObjectId m_life;
};

static_assert(std::is_trivially_copyable_v<Delegate<void()>>);

}  // namespace engine

template <class R, class... Args>
struct std::hash<engine::Delegate<R(Args...)>> {
    std::size_t operator()(const engine::Delegate<R(Args...)>& d) const { return d.Hash(); }
};
