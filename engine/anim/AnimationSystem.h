#pragma once
// Updates every enabled animator once per frame in the animation phase
// (PreLateUpdate::DirectorUpdateAnimation), in the order they were enabled. Each animator
// knows its place in the list, so listing, unlisting and a frame cost the same per animator
// however many there are.
#include "engine/anim/AnimationClip.h"
#include "engine/core/Engine.h"

#include <cstddef>
#include <vector>

namespace engine {

class Animator;

class AnimationSystem final : public Service {
public:
    explicit AnimationSystem(Engine& engine);

    void Register(Animator& animator);
    void Unregister(Animator& animator);
    void Update();
    // Shared by every playback bound in this engine.
    SharedTrackValues& sharedTrackValues() { return m_sharedTrackValues; }

private:
    void Tidy();

    std::vector<Animator*> m_animators;   // nullptr: a hole left by Unregister
    std::vector<Animator*> m_updating;    // this frame's copy (its capacity is kept)
    std::size_t m_holes = 0;
    SharedTrackValues m_sharedTrackValues;
};

}  // namespace engine
