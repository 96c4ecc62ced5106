#pragma once
// Shows where a shooting lava lands next and where it is in flight: while it rests, a landing
// mark on the tile under its next stop (so the hero sees it before he moves); always, a soft
// shadow on the ground under it, which in flight tells how high it flies and where it is going.
// Read from the lava each frame; the next stop is worked out on a copy of its stop sequence.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <glm/glm.hpp>

#include <optional>

class ShootingLava;
class WarningMark;

class LavaWarning : public engine::Component {
public:
    // Where the lava lands after the hero's next move; none while it flies or has one stop.
    std::optional<glm::vec3> NextLanding() const;
    const WarningMark* LandingMark() const { return m_mark.get(); }
    const engine::GameObject* Shadow() const { return m_shadow.get(); }

    template <class F>
    void Fields(F&) {}

protected:
    void Start() override;
    void LateUpdate() override;

private:
    engine::Ref<ShootingLava> m_lava;
    engine::Ref<WarningMark> m_mark;
    engine::Ref<engine::GameObject> m_shadow;
};
