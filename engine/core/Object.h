#pragma once
// Base of everything the engine owns (game objects, components, transforms, assets), and the
// weak reference that reads as empty once its target is gone.
#include "engine/core/ObjectTable.h"

#include <cstdint>
#include <string>
#include <type_traits>
#include <typeinfo>

namespace engine {

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Unique in the process, rising in creation order.
    std::uint64_t InstanceId() const { return m_instanceId; }
    // Its slot in the object table: reads as gone once this object is destroyed.
    ObjectId Id() const { return m_id; }
    // Text form used in logs and traces.
    virtual std::string ToString() const;

private:
    ObjectId m_id;
    std::uint64_t m_instanceId;
};

std::string DescribeObject(const Object* object);
std::string ShortTypeName(const std::type_info& type);

// The table id of what a pointer points at, if it is an engine object (an interface pointer
// is cast to find out); an empty id otherwise.
template <class T>
ObjectId IdOf(const T* target) {
    if (!target) return {};
    if constexpr (std::is_base_of_v<Object, T>) {
        return target->Id();
    } else if constexpr (std::is_polymorphic_v<T>) {
        auto* object = dynamic_cast<const Object*>(target);
        return object ? object->Id() : ObjectId{};
    } else {
        return {};
    }
}

// A weak reference: the target's table id and the pointer, handed out only while the id
// reads as alive. Trivially copyable; making one allocates nothing. Two references are equal
// when they were made from the same object (also after it was destroyed); two empty
// references are equal.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Reset(target); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : m_id(other.Id()), m_ptr(other.RawPointer()) {}

    T* get() const { return m_id.Alive() ? m_ptr : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return m_id.Alive(); }
    // Whether the reference was ever set (to an object that may since have been destroyed).
    bool IsSet() const { return m_id.IsSet(); }

    // A target that is not an engine object leaves the reference empty.
    void Reset(T* target = nullptr) {
        m_id = IdOf(target);
        m_ptr = m_id.IsSet() ? target : nullptr;
    }

    friend bool operator==(const Ref& a, const Ref& b) { return a.m_id == b.m_id; }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

    ObjectId Id() const { return m_id; }
    // The pointer as it was set, alive or not: for conversions, never to be dereferenced.
    T* RawPointer() const { return m_ptr; }

private:
    ObjectId m_id;
    T* m_ptr = nullptr;
};

template <class T>
Ref(T*) -> Ref<T>;

}  // namespace engine
