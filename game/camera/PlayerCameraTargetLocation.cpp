#include "game/camera/PlayerCameraTargetLocation.h"

glm::vec3 PlayerCameraTargetLocation::FollowOffset() const {
    const float d = static_cast<float>(m_Distance);
    return {M_LookAtOffset.x + d, M_LookAtOffset.y + d, M_LookAtOffset.z - d};
}
