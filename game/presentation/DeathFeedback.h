#pragma once
// Makes the hero's death a moment of its own before the level's fade covers it: a burst of
// light strikes where he stands and the screen flashes (the rules play the death sound). With
// reduced motion nothing flashes: the screen takes a steady red tint and the burst stands still.
// It watches the hero's controller for the kill; the fade and the restart are the rules'. A
// position put back over the death ends it at once: the burst hidden, the flash gone.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/board/Position.h"

class PlayerController;

class DeathFeedback : public engine::Component, public IPositionPart {
public:
    static constexpr float kFlashSeconds = 0.45f;

    bool Shown() const { return m_age >= 0.0f; }

    void CapturePart(PositionWriter&) const override {}
    bool RestorePart(PositionReader&) override;

    template <class F>
    void Fields(F&) {}

protected:
    void Start() override;
    void LateUpdate() override;

private:
    void Begin();

    engine::Ref<PlayerController> m_player;
    engine::Ref<engine::GameObject> m_flash;
    engine::Ref<engine::GameObject> m_strike;
    float m_age = -1.0f;
};
