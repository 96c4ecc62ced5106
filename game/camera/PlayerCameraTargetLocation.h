#pragma once
// A numbered camera placement: how far the follow camera sits (d along each of +x, +y and -z)
// with an extra offset, and the area it shows: the tiles whose cells lie in the box from
// m_AreaMin to m_AreaMax (inclusive). A box with max below min on any axis (the default) is the
// whole board. Number 0 is the start placement, on the player start.
#include "engine/core/Component.h"

#include <glm/vec3.hpp>

#include <cstdint>

class PlayerCameraTargetLocation : public engine::Component {
public:
    std::int32_t m_TargetLocationIndex = 0;
    std::int32_t m_Distance = 3;
    glm::vec3 M_LookAtOffset{0.0f};
    glm::ivec3 m_AreaMin{0};
    glm::ivec3 m_AreaMax{-1};

    // The camera's offset from the point it looks at for this placement.
    glm::vec3 FollowOffset() const;
    bool WholeBoard() const;
    bool InArea(glm::ivec3 cell) const;

    template <class F>
    void Fields(F& f) {
        f("m_TargetLocationIndex", m_TargetLocationIndex);
        f("m_Distance", m_Distance);
        f("M_LookAtOffset", M_LookAtOffset);
        f("m_AreaMin", m_AreaMin);
        f("m_AreaMax", m_AreaMax);
    }
};
