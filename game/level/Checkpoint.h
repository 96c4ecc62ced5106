#pragma once
// A checkpoint: each time the hero enters it, it announces its index and its respawn counts
// (CheckpointEvent), so the level can resume there; the first time it also sounds and takes
// its reached look. The player spawn marks the checkpoints below the one it respawns at.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Material.h"
#include "game/board/Position.h"

#include <cstdint>

class Checkpoint : public engine::Component, public IPositionPart {
public:
    // Gives the first mesh renderer of the model (or below it) the reached material (or back the
    // one it had before, when not reached), then stores the flag.
    void SetTriggered(bool triggered);
    bool triggered() const { return m_triggered; }

    std::int32_t Index() const { return m_checkpointIndex; }
    std::int32_t Arrows() const { return m_respawnArrows; }
    std::int32_t Charges() const { return m_respawnCharges; }

    // Reached or not; a reached one put back unreached is unlit again (greeting the hero with its
    // sound when he comes, as on a fresh load).
    void CapturePart(PositionWriter& out) const override;
    bool RestorePart(PositionReader& in) override;

    template <class F>
    void Fields(F& f) {
        f("m_checkpointIndex", m_checkpointIndex);
        f("m_respawnCharges", m_respawnCharges);
        f("m_respawnArrows", m_respawnArrows);
        f("m_model", m_model);
        f("m_triggedMaterial", m_triggedMaterial);
    }

protected:
    void OnTriggerEnter(engine::Collider& other) override;

private:
    bool m_triggered = false;
    std::int32_t m_checkpointIndex = 1;
    std::int32_t m_respawnCharges = 0;
    std::int32_t m_respawnArrows = 0;
    engine::Ref<engine::GameObject> m_model;
    engine::Ref<engine::Material> m_triggedMaterial;
    engine::Ref<engine::Material> m_unlitMaterial;   // the model's own, before it was first lit
    bool m_unlitKnown = false;
};
