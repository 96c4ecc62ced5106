/*
 * Speeds up a step once 0.7 of it has played and another input is waiting, then on exit restores
 * the speed and reports the move.
 */
#include "game/player/PlayerMoveAnimationListener.h"

#include "engine/anim/Animator.h"
#include "game/input/InputManager.h"

InputManager* PlayerMoveAnimationListener::FindInputManager(engine::Animator& animator) {
    if (!m_InputManager) m_InputManager = animator.GetComponentInParent<InputManager>();
    return m_InputManager.get();
}

void PlayerMoveAnimationListener::OnStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo& stateInfo,
                                                int) {
    InputManager* inputManager = FindInputManager(animator);
    if (inputManager && inputManager->HasBufferedInputs() && stateInfo.normalizedTime >= m_TurnEndCutoffPercentage)
        animator.SetSpeed(kHurriedSpeed);
}

void PlayerMoveAnimationListener::OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo&, int) {
    // The speed is set on the animator, not on the state, so without this reset the next state
    // would run hurried too.
    animator.SetSpeed(1.0f);
    if (InputManager* inputManager = FindInputManager(animator)) inputManager->OnFinishedMove();
}
