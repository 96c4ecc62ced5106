#pragma once
// Base of everything the engine owns (game objects, components, transforms, assets), and the
// weak reference that reads as empty once its target is gone.
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

namespace engine {

class Object;

struct ObjectHandle {
    Object* object = nullptr;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    std::uint64_t InstanceId() const { return m_id; }
    const std::shared_ptr<ObjectHandle>& Handle() const { return m_handle; }
    // Text form used in logs and traces.
    virtual std::string ToString() const;

private:
    std::shared_ptr<ObjectHandle> m_handle;
    std::uint64_t m_id;
};

std::string DescribeObject(const Object* object);
std::string ShortTypeName(const std::type_info& type);

// A weak reference. Two references are equal when they were made from the same object (also
// after it was destroyed); two empty references are equal.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Reset(target); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : m_handle(other.RawHandle()), m_ptr(other.RawPointer()) {}

    T* get() const { return m_handle && m_handle->object ? m_ptr : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    // Whether the reference was ever set (to an object that may since have been destroyed).
    bool IsSet() const { return m_handle != nullptr; }

    void Reset(T* target = nullptr) {
        m_ptr = target;
        if (!target) {
            m_handle.reset();
            return;
        }
        const Object* object;
        if constexpr (std::is_base_of_v<Object, T>)
            object = target;
        else
            object = dynamic_cast<const Object*>(target);
        m_handle = object ? object->Handle() : nullptr;
        if (!m_handle) m_ptr = nullptr;
    }

    friend bool operator==(const Ref& a, const Ref& b) { return a.m_handle == b.m_handle; }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

    const std::shared_ptr<ObjectHandle>& RawHandle() const { return m_handle; }
    T* RawPointer() const { return m_ptr; }

private:
    std::shared_ptr<ObjectHandle> m_handle;
    T* m_ptr = nullptr;
};

template <class T>
Ref(T*) -> Ref<T>;

}  // namespace engine
