#pragma once
// The bow the hero carries, out only during a shot: showing it shows the nocked arrow, and its
// shooting animation (BowAnimationController) has it create the flying arrow from the
// authored template, aimed at the target the hero's shot handed it.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

class BowTarget;
class PlayerController;

class BowOfArtemisController : public engine::Component {
public:
    void SetTarget(BowTarget* aTarget);
    // The nocked arrow leaves: a copy of the template at the bow, flying at the current target.
    void ShootArrow(PlayerController* aSender);

    // Written directly by the hero's shot.
    engine::Ref<BowTarget> m_CurrentTarget;

    engine::GameObject* DisplayArrow() const { return m_DisplayArrow.get(); }

    template <class F>
    void Fields(F& f) {
        f("m_DisplayArrow", m_DisplayArrow);
        f("m_ArrowTemplate", m_ArrowTemplate);
    }

protected:
    void Start() override;
    void OnEnable() override;

private:
    engine::Ref<engine::GameObject> m_DisplayArrow;
    engine::Ref<engine::GameObject> m_ArrowTemplate;
};
