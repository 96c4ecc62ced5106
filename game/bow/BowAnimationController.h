#pragma once
// Attached to the bow's shooting state: the arrow leaves at 80 % of the state, or when the
// state is left if it never got that far, and the bow is put away afterwards. Each playing of
// the state fires exactly one arrow: the animator makes a fresh behaviour whenever the bow is
// shown.
#include "engine/anim/StateMachineBehaviour.h"
#include "engine/core/Object.h"

class BowOfArtemisController;
class PlayerController;

class BowAnimationController : public engine::StateMachineBehaviour {
public:
    void OnStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo& stateInfo, int layerIndex) override;
    void OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo& stateInfo, int layerIndex) override;

    bool HasFiredArrow() const { return m_HasFiredArrow; }
    static constexpr float m_FireOnPercentage = 0.8f;

private:
    void FindCollaborators(engine::Animator& animator);
    void Fire();

    engine::Ref<BowOfArtemisController> m_BowOfArtemisController;
    engine::Ref<PlayerController> m_PlayerController;
    bool m_HasFiredArrow = false;
};
