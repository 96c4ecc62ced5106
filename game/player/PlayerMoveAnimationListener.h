#pragma once
// Attached to the hero's step states. It hurries a step when the player has already swiped
// again, and when a step state is left it tells the input manager the move is finished, which
// starts the turn.
#include "engine/anim/StateMachineBehaviour.h"
#include "engine/core/Object.h"

class InputManager;

class PlayerMoveAnimationListener : public engine::StateMachineBehaviour {
public:
    static constexpr float kHurriedSpeed = 5.0f;

    void OnStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo& stateInfo,
                       int layerIndex) override;
    void OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo& stateInfo,
                     int layerIndex) override;

    float TurnEndCutoffPercentage() const { return m_TurnEndCutoffPercentage; }

private:
    InputManager* FindInputManager(engine::Animator& animator);

    engine::Ref<InputManager> m_InputManager;
    const float m_TurnEndCutoffPercentage = 0.7f;
};
