#pragma once
// On every enemy the hero can shoot: the mark his reach search sets (in bow reach and alive),
// the flashing of the model while marked, and the tap that asks him to shoot. The flash
// changes the main colour and the glow ("_EMISSION", "_EmissionColor") of the first mesh
// renderer on the target or below it, on that renderer's own material copy.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/board/ITappable.h"
#include "game/board/Position.h"

#include <glm/glm.hpp>

namespace engine {
class MeshRenderer;
}

class BowTarget : public engine::Component, public ITappable, public IPositionPart {
public:
    // Marking starts the flashing; unmarking ends it at its next wake-up (within 0.5 s).
    void SetCanShoot(bool aCanShoot);
    bool CanShoot() const { return canShoot; }
    // A tap on the target; true when the tap was used (the hero shoots at a marked target).
    bool OnClick();
    // A tap: OnClick.
    bool Tap() override { return OnClick(); }
    // Resumed at resumeAt (a position put back while it was waiting), or from the start.
    engine::Routine FlashingTarget(double resumeAt = -1.0);

    bool IsFlashing() const { return m_flashing; }
    glm::vec4 RegularColor() const { return m_RegularColor; }
    glm::vec4 FlashColor() const { return m_TargetFlashColor; }

    // Nothing of its own in a position's value: the mark is the hero's to set once all stand in
    // place. Aside, whether it still flashes and when its loop looks at the mark next (a target
    // unmarked flashes on until then, and a mark set again meanwhile is not told afresh).
    void CapturePart(PositionWriter& out) const override;
    bool RestorePart(PositionReader& in) override;

    template <class F>
    void Fields(F&) {}

protected:
    void Start() override;
    void OnDisable() override;

private:
    engine::MeshRenderer* Model() const;
    void ShowRegular();

    bool canShoot = false;
    glm::vec4 m_TargetFlashColor{1.0f, 0.0f, 0.0f, 1.0f};
    glm::vec4 m_RegularColor{1.0f, 1.0f, 1.0f, 1.0f};
    float targetFlashSpeed = 0.5f;
    // One loop at a time: the reach search marks a target again at every turn start, and a
    // loop already running carries on (a second one would change nothing on screen).
    bool m_flashing = false;
    double m_wakeAt = 0.0;   // when the loop looks at the mark next
};
