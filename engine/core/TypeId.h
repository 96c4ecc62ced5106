#pragma once
// A type's identity as one address, for matching records by type (frame-loop systems,
// services): comparing two is comparing two words, where std::type_info compares names.
// Valid within one program; the name is for messages only.
#include <typeinfo>

namespace engine {

namespace detail {
template <class T>
struct TypeTag {
    static constexpr char id = 0;
};
}  // namespace detail

class TypeId {
public:
    constexpr TypeId() = default;
    template <class T>
    static constexpr TypeId Of() {
        return TypeId(&detail::TypeTag<T>::id, &typeid(T));
    }

    // The compiler's name of the type ("" for an empty id).
    const char* name() const { return m_info ? m_info->name() : ""; }
    explicit constexpr operator bool() const { return m_id != nullptr; }
    friend constexpr bool operator==(TypeId a, TypeId b) { return a.m_id == b.m_id; }

private:
    constexpr TypeId(const void* id, const std::type_info* info) : m_id(id), m_info(info) {}
    const void* m_id = nullptr;
    const std::type_info* m_info = nullptr;
};

}  // namespace engine
