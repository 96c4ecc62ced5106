#pragma once
// With reduced motion a target in bow reach does not flash: it shows a steady ring round its
// tile instead, as long as it stays marked. Reads the enemy's BowTarget each frame.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

class BowTarget;

class TargetOutline : public engine::Component {
public:
    bool Shown() const;

    template <class F>
    void Fields(F&) {}

protected:
    void Start() override;
    void LateUpdate() override;

private:
    engine::Ref<BowTarget> m_target;
    engine::Ref<engine::GameObject> m_ring;
};
