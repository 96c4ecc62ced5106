/*
 * Kills a body that enters, choosing the way by its tag: a player's death is requested through the
 * board, while an enemy's object is destroyed here.
 */
#include "game/level/DeathTrigger.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "game/audio/AudioManager.h"
#include "game/board/Board.h"

void DeathTrigger::OnTriggerEnter(engine::Collider& other) {
    engine::GameObject& body = other.gameObject();
    // Each test rules out only the opposite target, so All passes both.
    if (m_killTarget != KillTarget::Enemies && body.CompareTag("Player")) {
        if (m_playSFX) PlayGameEffect(m_killSFX, transform(), 1.0f);
        Board::Current().KillAsked.Raise(&body, false);
    }
    if (m_killTarget != KillTarget::Player && body.CompareTag("Enemy")) {
        if (body.IsBeingDestroyed()) return;   // another volume took it this step
        engine::Log::Info("Killed enemy {} with death trigger", body.name());
        engine::Destroy(&body);
    }
}
