#pragma once
// A pool of reusable objects. Get hands out the most recently released free object, or
// creates one when none is free; there is no limit on objects in use. Release keeps the
// object while fewer than maxSize are free and destroys it otherwise. Nothing is created in
// advance; defaultCapacity only reserves room in the free list.
#include <algorithm>
#include <cstddef>
#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace engine {

// An operation that is not valid in the object's current state.
class InvalidOperation : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

template <class T>
class ObjectPool {
public:
    using Action = std::function<void(T&)>;

    explicit ObjectPool(std::function<T()> createFunc, Action actionOnGet = {}, Action actionOnRelease = {},
                        Action actionOnDestroy = {}, bool collectionCheck = true, int defaultCapacity = 10,
                        int maxSize = 10000)
        : m_create(std::move(createFunc)),
          m_onGet(std::move(actionOnGet)),
          m_onRelease(std::move(actionOnRelease)),
          m_onDestroy(std::move(actionOnDestroy)),
          m_collectionCheck(collectionCheck),
          m_maxSize(maxSize) {
        if (!m_create) throw std::invalid_argument("ObjectPool: createFunc is required");
        if (maxSize <= 0) throw std::invalid_argument("ObjectPool: maxSize must be greater than 0");
        m_free.reserve(static_cast<std::size_t>(std::clamp(defaultCapacity, 0, maxSize)));
    }
    // Dropping the pool calls no callbacks: the objects' owner may already be gone.
    ~ObjectPool() = default;
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;

    int CountAll() const { return m_countAll; }
    int CountInactive() const { return static_cast<int>(m_free.size()); }
    int CountActive() const { return m_countAll - CountInactive(); }

    T Get() {
        T element = [&] {
            if (m_free.empty()) {
                ++m_countAll;
                return m_create();
            }
            T top = std::move(m_free.back());
            m_free.pop_back();
            return top;
        }();
        if (m_onGet) m_onGet(element);
        return element;
    }

    void Release(T element) {
        if (m_collectionCheck && std::find(m_free.begin(), m_free.end(), element) != m_free.end())
            throw InvalidOperation("Trying to release an object that has already been released to the pool.");
        if (m_onRelease) m_onRelease(element);
        if (CountInactive() < m_maxSize) {
            m_free.push_back(std::move(element));
        } else {
            --m_countAll;
            if (m_onDestroy) m_onDestroy(element);
        }
    }

    // Destroys every free object and forgets them; objects in use are no longer counted.
    void Clear() {
        std::vector<T> free = std::move(m_free);
        m_free.clear();
        m_countAll = 0;
        if (m_onDestroy)
            for (auto& element : free) m_onDestroy(element);
    }
    void Dispose() { Clear(); }

private:
    std::function<T()> m_create;
    Action m_onGet, m_onRelease, m_onDestroy;
    bool m_collectionCheck;
    int m_maxSize;
    int m_countAll = 0;
    std::vector<T> m_free;   // back = most recently released
};

}  // namespace engine
