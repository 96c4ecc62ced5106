/*
 * Carries an arrow from the shot to its end. Shoot stores the target and turns the arrow,
 * FixedUpdate moves it until the aim point is within one step, and Arrive or Drop then ends the
 * flight. Both endings have the sender search its reach again and destroy the arrow.
 */
#include "game/bow/ArrowController.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/time/Time.h"
#include "game/audio/AudioManager.h"
#include "game/bow/BowTarget.h"
#include "game/enemies/IEnemy.h"
#include "game/player/PlayerController.h"

#include <glm/glm.hpp>

void ArrowController::Shoot(BowTarget* aTarget, PlayerController* aSender) {
    m_Target = aTarget;
    m_Sender = aSender;
    if (!aTarget) {
        Drop();
        return;
    }
    m_IsActive = true;
    // Turned once; the arrow does not turn again in flight.
    transform().LookAt(Aim());
    // Negated so that NaN is caught along with zero and negative speeds.
    if (!(m_MoveSpeed > 0.0f)) {
        engine::Log::Error("{}: m_MoveSpeed is {}, not a flight speed; the arrow hits at once", name(), m_MoveSpeed);
        Arrive();
    }
}

glm::vec3 ArrowController::Aim() {
    if (m_Target) m_lastAim = m_Target->transform().position() + m_AimOffset;
    return m_lastAim;
}

void ArrowController::FixedUpdate() {
    if (!m_IsActive) return;
    const float step = m_MoveSpeed * engine::Time::fixedDeltaTime();
    const glm::vec3 aim = Aim();
    const glm::vec3 here = transform().position();
    // Ending within one step prevents overshooting and keeps normalize away from a zero vector. At
    // speed 12 and a 0.02 s step, that is 0.24 units.
    if (glm::distance(here, aim) <= step) {
        if (m_Target) Arrive();
        else Drop();
        return;
    }
    transform().SetPosition(here + glm::normalize(aim - here) * step);
}

void ArrowController::Arrive() {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayEffect(AudioTag::ArrowHit, &transform(), 1.0f);
    if (m_Target)
        if (auto* enemy = m_Target->GetComponent<Enemy::IEnemy>()) enemy->Die();
    if (m_Sender) m_Sender->RecalculateInRangeEnemies();
    m_IsActive = false;
    engine::Destroy(&gameObject());
}

void ArrowController::Drop() {
    if (m_Sender) m_Sender->RecalculateInRangeEnemies();
    m_IsActive = false;
    engine::Destroy(&gameObject());
}
