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
    if (std::find(m_animators.begin(), m_animators.end(), &animator) == m_animators.end()) m_animators.push_back(&animator);
}

void AnimationSystem::Unregister(Animator& animator) {
    m_animators.erase(std::remove(m_animators.begin(), m_animators.end(), &animator), m_animators.end());
}

void AnimationSystem::Update() {
    const float dt = Time::deltaTime();
    // Behaviours and events may enable, disable or destroy animators while this runs.
    m_updating.assign(m_animators.begin(), m_animators.end());
    for (auto* animator : m_updating)
        if (std::find(m_animators.begin(), m_animators.end(), animator) != m_animators.end())
            animator->Tick(dt * animator->speed());
}

}  // namespace engine
