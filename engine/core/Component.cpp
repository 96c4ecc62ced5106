/*
 * Moves a component through its life: woken, enabled, queued for Start, called each frame,
 * disabled and destroyed. SetEnabled and the static Lifecycle calls drive those steps and record
 * each one in the component's flags, which decide what may run next. Start, the per-frame calls
 * and the trigger calls go through one guard that logs whatever they throw, while Awake, OnEnable,
 * OnDisable and OnDestroy let exceptions pass to the caller. Coroutines are handed to the current
 * engine's scheduler with the component as their owner.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/RoutineScheduler.h"

namespace engine {

Component::~Component() {
    // The engine's lists hold plain pointers, so a component freed without Lifecycle::Destroy has
    // to leave them here.
    if (m_listedBy) m_listedBy->UnlistBehaviour(*this);
}

void Component::Inherited(BehaviourPhase phase) {
    m_inherited |= PhaseBit(phase);
    LearnInheritedPhase(typeid(*this), PhaseBit(phase));
}

std::string Component::ToString() const {
    return m_gameObject ? m_gameObject->name() + " (" + ShortTypeName(typeid(*this)) + ")"
                        : ShortTypeName(typeid(*this));
}

void Component::SetEnabled(bool enabled) {
    if (m_enabled == enabled) return;
    m_enabled = enabled;
    if (!m_gameObject || !m_gameObject->IsLive() || m_destroyed) return;
    if (enabled && m_gameObject->activeInHierarchy()) {
        if (!m_awoken) Lifecycle::Awake(*this);
        // Both flags are read again because Awake may itself have called SetEnabled.
        if (!m_enabledCalled && m_enabled) Lifecycle::Enable(*this);
    } else if (!enabled && m_enabledCalled) {
        Lifecycle::Disable(*this);
    }
}

RoutineHandle Component::StartCoroutine(Routine routine) {
    if (!isActiveAndEnabled() || m_destroyed) {
        Log::Error("Coroutine couldn't be started because the the game object '{}' is inactive!", name());
        return {};
    }
    return Engine::Current().routines().Start(std::move(routine), this);
}

void Component::StopCoroutine(RoutineHandle handle) {
    if (auto* e = Engine::TryCurrent()) e->routines().Stop(handle);
}

void Component::StopAllCoroutines() {
    if (auto* e = Engine::TryCurrent()) e->routines().StopAll(this);
}

namespace {
Routine InvokeAfter(std::function<void()> fn, float delay) {
    co_await Seconds{delay};
    fn();
}
}  // namespace

RoutineHandle Component::Invoke(std::function<void()> fn, float delay) {
    return StartCoroutine(InvokeAfter(std::move(fn), delay));
}

namespace {
template <class F>
void Guarded(Component& c, const char* method, F&& call) {
    try {
        call();
    } catch (const std::exception& e) {
        Log::Error("Unhandled exception in {} of {}: {}", method, Printable(c.ToString()), Printable(e.what(), 400));
    } catch (...) {
        Log::Error("Unhandled exception in {} of {}: unknown error", method, Printable(c.ToString()));
    }
}
}  // namespace

void Lifecycle::Awake(Component& c) {
    c.m_awoken = true;
    c.Awake();
}

void Lifecycle::Enable(Component& c) {
    // Set before OnEnable, so a SetEnabled(false) made inside it is matched by an OnDisable.
    c.m_enabledCalled = true;
    if (!c.m_started)
        if (auto* e = Engine::TryCurrent()) e->QueueStart(c);
    c.OnEnable();
}

void Lifecycle::Disable(Component& c) {
    c.m_enabledCalled = false;
    c.OnDisable();
    c.StopAllCoroutines();
}

void Lifecycle::Start(Component& c) {
    // Set before the call, so a Start that throws is logged once and not tried again.
    c.m_started = true;
    Guarded(c, "Start", [&] { c.Start(); });
}

void Lifecycle::FixedUpdate(Component& c) { Guarded(c, "FixedUpdate", [&] { c.FixedUpdate(); }); }
void Lifecycle::Update(Component& c) { Guarded(c, "Update", [&] { c.Update(); }); }
void Lifecycle::LateUpdate(Component& c) { Guarded(c, "LateUpdate", [&] { c.LateUpdate(); }); }
void Lifecycle::TriggerEnter(Component& c, Collider& other) { Guarded(c, "OnTriggerEnter", [&] { c.OnTriggerEnter(other); }); }
void Lifecycle::TriggerExit(Component& c, Collider& other) { Guarded(c, "OnTriggerExit", [&] { c.OnTriggerExit(other); }); }

void Lifecycle::Destroy(Component& c) {
    if (c.m_enabledCalled) Disable(c);
    c.m_destroyed = true;
    if (c.m_listedBy) c.m_listedBy->UnlistBehaviour(c);
    // Disable is skipped for a component that was not enabled, and OnDisable may have started new
    // routines.
    c.StopAllCoroutines();
    if (c.m_awoken) c.OnDestroy();
}

}  // namespace engine
