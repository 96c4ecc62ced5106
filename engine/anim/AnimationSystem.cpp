#include "engine/anim/AnimationSystem.h"

#include "engine/anim/Animator.h"
#include "engine/time/Time.h"

#include <algorithm>

namespace engine {

// Services live as long as their engine, so the record is never taken out again.
AnimationSystem::AnimationSystem(Engine& engine) {
    PlayerLoopSystem record;
    record.type = TypeId::Of<AnimationSystem>();
    record.updateDelegate = Delegate<void()>::Bind<&AnimationSystem::Update>(this);
    engine.AddSystem(TypeId::Of<PlayerLoop::PreLateUpdate::DirectorUpdateAnimation>(), std::move(record));
}

void AnimationSystem::Register(Animator& animator) {
    if (animator.m_systemSlot >= 0) return;
    animator.m_systemSlot = static_cast<std::int32_t>(m_animators.size());
    m_animators.push_back(&animator);
}

void AnimationSystem::Unregister(Animator& animator) {
    if (animator.m_systemSlot < 0) return;
    m_animators[static_cast<std::size_t>(animator.m_systemSlot)] = nullptr;
    animator.m_systemSlot = -1;
    ++m_holes;
}

void AnimationSystem::Tidy() {
    if (!m_holes) return;
    std::erase(m_animators, nullptr);
    m_holes = 0;
    for (std::size_t i = 0; i < m_animators.size(); ++i) m_animators[i]->m_systemSlot = static_cast<std::int32_t>(i);
}

void AnimationSystem::Update() {
    const float dt = Time::deltaTime();
    Tidy();
    // Behaviours and events may enable, disable or destroy animators while this runs; nothing
    // is freed before the frame ends, so each one can be asked whether it is still listed.
    m_updating.assign(m_animators.begin(), m_animators.end());
    for (auto* animator : m_updating)
        if (animator->m_systemSlot >= 0) animator->Tick(dt * animator->speed());
}

}  // namespace engine
