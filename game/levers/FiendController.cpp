/*
 * Flies the fiend to a lever in fixed steps, pulls it and brings the fiend home. SendToLever
 * clears isStationary, which lets FixedUpdate move it, and ReturnHome sets it again.
 */
#include "game/levers/FiendController.h"

#include "engine/time/Time.h"
#include "game/audio/AudioManager.h"
#include "game/levers/Lever_Manager.h"
#include "game/board/Board.h"

#include <glm/geometric.hpp>

void FiendController::SendToLever(Lever_Manager* aLeverToGoTo) {
    isStationary = false;
    m_LeverToGoTo = aLeverToGoTo;
    // A null lever is accepted: the next FixedUpdate finds none and sends the fiend home.
    if (aLeverToGoTo) transform().LookAt(aLeverToGoTo->transform());
    PlayGameEffect(AudioTag::SummonFiend, transform(), 0.8f);
}

void FiendController::FixedUpdate() {
    if (isStationary) return;
    if (!m_LeverToGoTo) {   // the lever went away under it
        ReturnHome();
        return;
    }
    const float step = m_MoveSpeed * engine::Time::fixedDeltaTime();
    const glm::vec3 here = transform().position();
    const glm::vec3 there = m_LeverToGoTo->transform().position();
    // Arriving within one step prevents overshooting: at speed 5 and a 0.02 s step, any distance
    // up to 0.1 counts. It also keeps a zero distance away from normalize.
    if (glm::distance(here, there) <= step) {
        Arrive();
        return;
    }
    transform().SetPosition(here + glm::normalize(there - here) * step);
}

void FiendController::Arrive() {
    if (m_LeverToGoTo) m_LeverToGoTo->Activate();
    Board::Current().FiendPulledLever.Raise();
    ReturnHome();
}

void FiendController::ReturnHome() {
    isStationary = true;
    transform().SetLocalPosition(glm::vec3(0.0f));
    if (!m_IsAvailable) gameObject().SetActive(false);
}

void FiendController::CapturePart(PositionWriter& out) const {
    out.Bool(m_IsAvailable);
    out.Bool(gameObject().activeSelf());
}

bool FiendController::RestorePart(PositionReader& in) {
    m_IsAvailable = in.Bool();
    // Only remembered here; FinishRestore applies it after resetting the flight.
    m_restoredShown = in.Bool();
    return true;
}

void FiendController::FinishRestore() {
    isStationary = true;
    m_LeverToGoTo = nullptr;
    transform().SetLocalPosition(glm::vec3(0.0f));
    gameObject().SetActive(m_restoredShown);
}
