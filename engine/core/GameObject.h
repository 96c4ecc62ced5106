#pragma once
// A scene object: name, tag, layer, active flag, a transform and its components. Its scene
// owns it; it owns its components.
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class Component;
class Scene;

inline constexpr std::string_view kUntagged = "Untagged";

class GameObject final : public Object {
public:
    ~GameObject() override;

    const std::string& name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    const std::string& tag() const { return *m_tag; }
    void SetTag(std::string tag);   // refiles the object in its scene's tag index
    bool CompareTag(std::string_view tag) const { return *m_tag == tag; }
    int layer() const { return m_layer; }
    void SetLayer(int layer);   // tells the components when it changes
    std::string ToString() const override { return m_name; }

    Transform& transform() { return m_transform; }
    const Transform& transform() const { return m_transform; }
    Scene* scene() const { return m_scene; }

    bool activeSelf() const { return m_activeSelf; }
    bool activeInHierarchy() const;
    void SetActive(bool active);
    // Set once the engine has brought the object to life (Awake ran where it was due).
    bool IsLive() const { return m_live; }
    bool IsBeingDestroyed() const { return m_destroying; }
    // Rises with each object put into a scene: objects() lists a scene's objects in this order.
    std::uint64_t SceneOrder() const { return m_sceneOrder; }

    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        Attach(std::move(owned));
        return ref;
    }
    void Attach(std::unique_ptr<Component> component);
    // Room for count components, where the maker knows how many it attaches (each growth of
    // the list would leave it larger than it needs).
    void ReserveComponents(std::size_t count);
    const std::vector<std::unique_ptr<Component>>& components() const { return m_components; }

    template <class T> T* GetComponent() const {
        for (auto& c : m_components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !IsDetached(*c)) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : m_components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !IsDetached(*c)) out.push_back(t);
        return out;
    }
    // Calls visit with each of its T in order until visit returns true; no list is made.
    template <class T, class F> void ForEachComponent(F&& visit) const {
        for (auto& c : m_components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !IsDetached(*c) && visit(t)) return;
    }
    // This object first, then its descendants depth-first.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto* child : m_transform.children())
            if (auto* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    // This object first, then its ancestors.
    template <class T> T* GetComponentInParent(bool includeInactive = false) const {
        for (const Transform* t = &m_transform; t; t = t->parent()) {
            const GameObject& go = t->gameObject();
            if (!includeInactive && !go.activeInHierarchy()) continue;
            if (auto* c = go.GetComponent<T>()) return c;
        }
        return nullptr;
    }

private:
    friend class Scene;
    friend class Engine;
    friend class Transform;
    friend class Component;
    GameObject(std::string name, Scene* scene);

    template <class T> void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (auto* t : GetComponents<T>()) out.push_back(t);
        for (auto* child : m_transform.children())
            child->gameObject().CollectInChildren<T>(out, includeInactive);
    }
    static bool IsDetached(const Component& c);
    void RemoveComponent(Component& c);   // end-of-frame destruction of a single component
    // Brings the subtree to life or updates enabled state after an activation change.
    void RefreshActivation();

    std::string m_name;
    // Tags are few and shared by many objects: each is kept once, for the process.
    const std::string* m_tag;
    std::uint32_t m_sceneSlot = 0;   // its place in the scene's table
    std::int8_t m_layer = 0;         // 0..31
    bool m_activeSelf = true;
    bool m_live = false;
    bool m_destroying = false;
    Scene* m_scene;
    std::uint64_t m_sceneOrder = 0;
    Transform m_transform;
    std::vector<std::unique_ptr<Component>> m_components;
};

}  // namespace engine
