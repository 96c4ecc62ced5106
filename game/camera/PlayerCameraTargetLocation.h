#pragma once
// A numbered camera placement: how far the follow camera sits from the hero (d along each of
// +x, +y and -z) and an extra offset. Number 0 is the start placement, on the player start.
#include "engine/core/Component.h"

#include <glm/vec3.hpp>

#include <cstdint>

class PlayerCameraTargetLocation : public engine::Component {
public:
    std::int32_t m_TargetLocationIndex = 0;
    std::int32_t m_Distance = 3;
    glm::vec3 M_LookAtOffset{0.0f};

    // The camera's offset from the hero for this placement.
    glm::vec3 FollowOffset() const;

    template <class F>
    void Fields(F& f) {
        f("m_TargetLocationIndex", m_TargetLocationIndex);
        f("m_Distance", m_Distance);
        f("M_LookAtOffset", M_LookAtOffset);
    }
};
