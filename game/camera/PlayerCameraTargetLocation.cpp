/*
 * Works out where the camera sits for a placement and whether a cell lies in the area it shows.
 */
#include "game/camera/PlayerCameraTargetLocation.h"

#include <glm/vector_relational.hpp>

glm::vec3 PlayerCameraTargetLocation::FollowOffset() const {
    const float d = static_cast<float>(m_Distance);
    // With the default distance 3 and no extra offset this is (3, 3, -3).
    return {M_LookAtOffset.x + d, M_LookAtOffset.y + d, M_LookAtOffset.z - d};
}

bool PlayerCameraTargetLocation::WholeBoard() const { return glm::any(glm::lessThan(m_AreaMax, m_AreaMin)); }

bool PlayerCameraTargetLocation::InArea(glm::ivec3 cell) const {
    return WholeBoard() || (glm::all(glm::greaterThanEqual(cell, m_AreaMin)) && glm::all(glm::lessThanEqual(cell, m_AreaMax)));
}
