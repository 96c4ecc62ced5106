#pragma once
// The flying arrow, made from the authored template by the bow: each fixed step it moves
// straight toward its target's current position (plus m_AimOffset), and on arrival plays its
// hit, makes the enemy die, has the hero's reach searched again and is destroyed.
//
// A target destroyed in flight (a hazard got it first): the arrow flies on to where the
// target was last seen and drops there without a sound or a kill, so it never flies forever
// and never touches the gone object. An arrow shot at no target drops at once.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <glm/glm.hpp>

class BowTarget;
class PlayerController;

class ArrowController : public engine::Component {
public:
    void Shoot(BowTarget* aTarget, PlayerController* aSender);
    void Arrive();

    bool IsActive() const { return m_IsActive; }
    glm::vec3 AimPoint() const { return m_lastAim; }

    template <class F>
    void Fields(F& f) {
        f("m_MoveSpeed", m_MoveSpeed);
        f("m_AimOffset", m_AimOffset);
    }

protected:
    void FixedUpdate() override;

private:
    // The aim point, taken anew while the target lives; its last place once it is gone.
    glm::vec3 Aim();
    // The arrow's end without a target to hit.
    void Drop();

    bool m_IsActive = false;
    engine::Ref<BowTarget> m_Target;
    engine::Ref<PlayerController> m_Sender;
    float m_MoveSpeed = 12.0f;
    glm::vec3 m_AimOffset{0.0f, 0.5f, 0.0f};
    glm::vec3 m_lastAim{0.0f};
};
