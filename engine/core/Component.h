#pragma once
// The base of everything attached to a game object. The engine calls, in this order:
// Awake (created), OnEnable, Start (before the first Update), FixedUpdate, trigger
// enter/exit, Update, LateUpdate, OnDisable, OnDestroy. Subscriptions are made in OnEnable
// and undone in OnDisable.
#include "engine/core/BehaviourList.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

#include <cstdint>
#include <functional>
#include <string>

namespace engine {

class Collider;
class Engine;

class Component : public Object {
public:
    ~Component() override;

    GameObject& gameObject() const { return *m_gameObject; }
    Transform& transform() const { return m_gameObject->transform(); }
    const std::string& name() const { return m_gameObject->name(); }
    const std::string& tag() const { return m_gameObject->tag(); }
    bool CompareTag(std::string_view t) const { return m_gameObject->CompareTag(t); }
    std::string ToString() const override;

    bool enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const { return m_enabled && m_gameObject->activeInHierarchy(); }

    template <class T> T* GetComponent() const { return m_gameObject->GetComponent<T>(); }
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const {
        return m_gameObject->GetComponentInChildren<T>(includeInactive);
    }
    template <class T> T* GetComponentInParent(bool includeInactive = false) const {
        return m_gameObject->GetComponentInParent<T>(includeInactive);
    }

    // Runs the routine at once until its first wait. Refused (empty handle, one error line)
    // on a component that is not active and enabled.
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(RoutineHandle handle);
    void StopAllCoroutines();
    // Calls fn once after delay seconds of scaled time (a routine: stops with the component).
    RoutineHandle Invoke(std::function<void()> fn, float delay);

    bool HasStarted() const { return m_started; }

protected:
    Component() = default;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The engine calls these only while they may have work: the inherited empty ones tell it
    // they have none, and are not called again, nor on any later component of the same type
    // (an override never calls these).
    virtual void FixedUpdate() { Inherited(FixedUpdatePhase); }
    virtual void Update() { Inherited(UpdatePhase); }
    virtual void LateUpdate() { Inherited(LateUpdatePhase); }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnTransformChanged() {}
    virtual void OnLayerChanged() {}   // the object's layer changed (colliders re-file themselves)

private:
    friend class GameObject;
    friend class Engine;
    friend class Lifecycle;
    friend class BehaviourList;
    void Inherited(BehaviourPhase phase);

    // In this order so that nothing pads between them, and a derived kind's first small fields
    // take the room left after the flags: a level holds tens of thousands of components.
    GameObject* m_gameObject = nullptr;
    std::uint64_t m_attachOrder = 0;   // rises with each component attached
    Engine* m_listedBy = nullptr;      // the engine whose lists hold it
    std::int32_t m_listSlot[BehaviourPhaseCount] = {-1, -1, -1};   // places in the engine's lists
    // Bits, so that a renderer's or collider's own fields fit the room left after them.
    bool m_enabled : 1 = true;
    bool m_awoken : 1 = false;
    bool m_enabledCalled : 1 = false;   // OnEnable ran and OnDisable has not yet
    bool m_started : 1 = false;
    bool m_destroyed : 1 = false;
    std::uint8_t m_inherited = 0;   // PhaseBits of the per-frame methods not overridden
};

// The callbacks the engine invokes; one place so GameObject and Engine agree on the order.
class Lifecycle {
public:
    static void Awake(Component& c);
    static void Enable(Component& c);
    static void Disable(Component& c);
    static void Start(Component& c);
    static void Destroy(Component& c);
    // The per-frame calls (Start too) catch what the component throws and log it as an
    // unhandled error naming the object, so one broken object cannot end the frame or the game.
    static void FixedUpdate(Component& c);
    static void Update(Component& c);
    static void LateUpdate(Component& c);
    static void TriggerEnter(Component& c, Collider& other);
    static void TriggerExit(Component& c, Collider& other);
    static void TransformChanged(Component& c) { c.OnTransformChanged(); }
    static void LayerChanged(Component& c) { c.OnLayerChanged(); }
};

}  // namespace engine
