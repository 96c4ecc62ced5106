/*
 * Times the arrow's release against the bow's shooting state. Updates fire it once playback
 * reaches the firing point, and leaving the state fires it if that never happened; the flag set in
 * Fire keeps the two from both shooting. Leaving also deactivates the bow's object.
 */
#include "game/bow/BowAnimationController.h"

#include "engine/anim/Animator.h"
#include "engine/core/Find.h"
#include "game/bow/BowOfArtemisController.h"
#include "game/player/PlayerController.h"

void BowAnimationController::FindCollaborators(engine::Animator& animator) {
    if (!m_BowOfArtemisController) m_BowOfArtemisController = animator.GetComponentInParent<BowOfArtemisController>(true);
    if (!m_PlayerController)
        if (engine::GameObject* hero = engine::FindWithTag("Player"))
            m_PlayerController = hero->GetComponent<PlayerController>();
}

void BowAnimationController::Fire() {
    m_HasFiredArrow = true;
    if (m_BowOfArtemisController) m_BowOfArtemisController->ShootArrow(m_PlayerController.get());
}

void BowAnimationController::OnStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo&,
                                           int layerIndex) {
    if (m_HasFiredArrow) return;
    // With a fraction of 0.8, a state lasting 0.5 s fires 0.4 s in.
    if (animator.GetCurrentAnimatorStateInfo(layerIndex).normalizedTime < m_FireOnPercentage) return;
    FindCollaborators(animator);
    Fire();
}

void BowAnimationController::OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo&, int) {
    animator.SetSpeed(1.0f);
    // Needed here too: no update may have got as far as looking them up.
    FindCollaborators(animator);
    // A state cut short still sends its arrow.
    if (!m_HasFiredArrow) Fire();
    if (m_BowOfArtemisController) m_BowOfArtemisController->gameObject().SetActive(false);
}
