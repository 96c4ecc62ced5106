/*
 * Runs the bow, which is active only during a shot. Enabling it shows the display arrow;
 * ShootArrow hides that one, makes a flying arrow from the template at the bow's position and
 * hands it the current target and the sender.
 */
#include "game/bow/BowOfArtemisController.h"

#include "engine/content/Instantiate.h"
#include "engine/core/Log.h"
#include "game/bow/ArrowController.h"
#include "game/bow/BowTarget.h"

void BowOfArtemisController::SetTarget(BowTarget* aTarget) { m_CurrentTarget = aTarget; }

void BowOfArtemisController::Start() { gameObject().SetActive(false); }   // out only during a shot

void BowOfArtemisController::OnEnable() {
    if (m_DisplayArrow) m_DisplayArrow->SetActive(true);
}

void BowOfArtemisController::ShootArrow(PlayerController* aSender) {
    if (m_DisplayArrow) m_DisplayArrow->SetActive(false);
    // The identity rotation is only a start: Shoot turns the arrow toward its target.
    engine::GameObject* arrow = m_ArrowTemplate
        ? engine::Instantiate(*m_ArrowTemplate, transform().position(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f))
        : nullptr;
    ArrowController* controller = arrow ? arrow->GetComponent<ArrowController>() : nullptr;
    if (!controller) {
        engine::Log::Error("Arrow prefab does not have an arrow controller");
        return;
    }
    controller->Shoot(m_CurrentTarget.get(), aSender);
}
