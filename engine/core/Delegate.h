#pragma once
// Bound callables that compare equal when they call the same method on the same receiver,
// so a subscriber can build a fresh handler to unsubscribe with.
#include <cstddef>
#include <functional>
#include <memory>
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
        d.m_identity = &detail::MethodTag<Method>::id;
        d.m_name = detail::MethodName<Method>();
        d.m_describe = &detail::DescribeReceiver<C>;
        d.m_life = IdOf(receiver);
        return d;
    }

    // A free (or static) function: equal to every other delegate of the same function.
    template <auto Function>
    static Delegate Free() {
        Delegate d;
        d.m_thunk = [](void*, Args... args) -> R { return Function(std::forward<Args>(args)...); };
        d.m_identity = &detail::MethodTag<Function>::id;
        d.m_name = detail::MethodName<Function>();
        return d;
    }

    // Any callable; equal only to copies of itself.
    template <class F>
    static Delegate Lambda(F&& f, std::string_view name = "lambda") {
        Delegate d;
        auto holder = std::make_shared<std::function<R(Args...)>>(std::forward<F>(f));
        d.m_receiver = holder.get();
        d.m_holder = std::move(holder);
        d.m_thunk = [](void* r, Args... args) -> R {
            return (*static_cast<std::function<R(Args...)>*>(r))(std::forward<Args>(args)...);
        };
        d.m_identity = d.m_receiver;
        d.m_name = name;
        return d;
    }

    R operator()(Args... args) const { return m_thunk(m_receiver, std::forward<Args>(args)...); }
    explicit operator bool() const { return m_thunk != nullptr; }

    friend bool operator==(const Delegate& a, const Delegate& b) {
        return a.m_identity == b.m_identity && a.m_receiver == b.m_receiver;
    }

    std::size_t Hash() const {
        auto h1 = std::hash<const void*>{}(m_identity);
        auto h2 = std::hash<const void*>{}(m_receiver);
        return h1 ^ (h2 + 0x9e3779b97f4a7c15ull + (h1 << 6) + (h1 >> 2));
    }

    std::string_view MethodName() const { return m_name; }
    const void* Receiver() const { return m_holder ? nullptr : m_receiver; }
    std::string ReceiverText() const {
        return m_describe && IsReceiverAlive() ? m_describe(m_receiver) : std::string{};
    }
    // False once an engine object that the delegate is bound to has been destroyed.
    bool IsReceiverAlive() const { return !m_life.IsSet() || m_life.Alive(); }

private:
    using Thunk = R (*)(void*, Args...);
    void* m_receiver = nullptr;
    Thunk m_thunk = nullptr;
    const void* m_identity = nullptr;
    std::string_view m_name;
    std::string (*m_describe)(const void*) = nullptr;
    std::shared_ptr<void> m_holder;
    ObjectId m_life;
};

}  // namespace engine

template <class R, class... Args>
struct std::hash<engine::Delegate<R(Args...)>> {
    std::size_t operator()(const engine::Delegate<R(Args...)>& d) const { return d.Hash(); }
};
