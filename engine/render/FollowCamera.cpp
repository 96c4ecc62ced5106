/*
 * Eases the object toward its follow target each frame, then turns it to the look-at target from
 * its new place.
 */
#include "engine/render/FollowCamera.h"

#include "engine/time/Time.h"

#include <cmath>

namespace engine {

void FollowCamera::SnapToTarget() { Place(1.0f); }

void FollowCamera::LateUpdate() {
    const float dt = Time::deltaTime();
    // With damping 0.5 and dt 0.5 the blend is 1 - 1/e, about 0.63; zero damping must skip the
    // division.
    Place(m_Damping <= 0.0f ? 1.0f : 1.0f - std::exp(-dt / m_Damping));
}

void FollowCamera::Place(float blend) {
    Transform& self = transform();
    if (m_Follow) self.SetPosition(glm::mix(self.position(), m_Follow->position() + m_FollowOffset, blend));
    if (m_LookAt) self.LookAt(m_LookAt->position());
}

}  // namespace engine
