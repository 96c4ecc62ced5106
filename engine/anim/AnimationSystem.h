#pragma once
// Updates every enabled animator once per frame in the animation phase
// (PreLateUpdate::DirectorUpdateAnimation), in the order they were enabled.
#include "engine/core/Engine.h"

#include <vector>

namespace engine {

class Animator;

class AnimationSystem final : public Service {
public:
    explicit AnimationSystem(Engine& engine);

    void Register(Animator& animator);
    void Unregister(Animator& animator);
    void Update();

private:
    std::vector<Animator*> m_animators;
    std::vector<Animator*> m_updating;   // this frame's copy (its capacity is kept)
};

}  // namespace engine
