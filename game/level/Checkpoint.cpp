/*
 * Reacts to the player entering a checkpoint and saves or restores whether it has been reached.
 * Entry and restore both change the state through SetTriggered, which keeps flag and material in
 * step.
 */
#include "game/level/Checkpoint.h"

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "game/audio/AudioManager.h"
#include "game/events/EventDispatcher.h"
#include "game/events/GameEvents.h"

using namespace Quenvale::Events;

void Checkpoint::SetTriggered(bool triggered) {
    if (m_model)
        if (auto* renderer = m_model->GetComponentInChildren<engine::MeshRenderer>()) {
            // Remembered only once, since on a later call the renderer may already wear the
            // reached material.
            if (!m_unlitKnown) m_unlitMaterial = renderer->sharedMaterial();
            m_unlitKnown = true;
            renderer->SetSharedMaterial(triggered ? m_triggedMaterial.get() : m_unlitMaterial.get());
        }
    m_triggered = triggered;
}

void Checkpoint::OnTriggerEnter(engine::Collider& other) {
    if (!other.CompareTag("Player")) return;
    engine::Log::Info("Player reached checkpoint {}!", m_checkpointIndex);
    EventDispatcher::Dispatch(CheckpointEvent(this, m_checkpointIndex, m_respawnCharges, m_respawnArrows));
    // Tested before SetTriggered sets the flag, otherwise the sound would never play.
    if (!m_triggered) PlayGameEffect(AudioTag::Checkpoint, transform(), 1.0f);
    SetTriggered(true);
}

void Checkpoint::CapturePart(PositionWriter& out) const { out.Bool(m_triggered); }

bool Checkpoint::RestorePart(PositionReader& in) {
    const bool triggered = in.Bool();
    // An unchanged state leaves the renderer untouched.
    if (triggered != m_triggered) SetTriggered(triggered);
    return true;
}
