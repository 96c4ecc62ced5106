#pragma once
// On every enemy the hero can shoot: the mark his reach search sets (in bow reach and alive),
// the flashing of the model while marked, and the tap that asks him to shoot. The flash
// changes the main colour and the glow ("_EMISSION", "_EmissionColor") of the first mesh
// renderer on the target or below it, on that renderer's own material copy.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/board/ITappable.h"

#include <glm/glm.hpp>

namespace engine {
class MeshRenderer;
}

class BowTarget : public engine::Component, public ITappable {
public:
    // Marking starts the flashing; unmarking ends it at its next wake-up (within 0.5 s).
    void SetCanShoot(bool aCanShoot);
    bool CanShoot() const { return canShoot; }
    // A tap on the target; true when the tap was used (the hero shoots at a marked target).
    bool OnClick();
    // A tap: OnClick.
    bool Tap() override { return OnClick(); }
    engine::Routine FlashingTarget();

    bool IsFlashing() const { return m_flashing; }
    glm::vec4 RegularColor() const { return m_RegularColor; }
    glm::vec4 FlashColor() const { return m_TargetFlashColor; }

    template <class F>
    void Fields(F&) {}

protected:
    void Start() override;
    void OnDisable() override;

private:
    engine::MeshRenderer* Model() const;

    bool canShoot = false;
    glm::vec4 m_TargetFlashColor{1.0f, 0.0f, 0.0f, 1.0f};
    glm::vec4 m_RegularColor{1.0f, 1.0f, 1.0f, 1.0f};
    float targetFlashSpeed = 0.5f;
    // One loop at a time: the reach search marks a target again at every turn start, and a
    // loop already running carries on (a second one would change nothing on screen).
    bool m_flashing = false;
};
