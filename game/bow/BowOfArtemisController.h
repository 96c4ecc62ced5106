#pragma once
// The bow the hero carries, shown only during a shot. What the hero needs of it: the target of
// the shot in progress. Firing the arrow comes with the bow.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

class BowTarget;

class BowOfArtemisController : public engine::Component {
public:
    void SetTarget(BowTarget* aTarget) { m_CurrentTarget = aTarget; }

    // Written directly by the hero's shot.
    engine::Ref<BowTarget> m_CurrentTarget;

    template <class F>
    void Fields(F&) {}
};
