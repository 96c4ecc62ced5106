#pragma once
// A camera rig that keeps its object at an offset from a follow target (in world axes) and
// turned toward a look-at target. It moves after every object has moved for the frame, easing
// toward the wanted place over about m_Damping seconds of scaled time (0: at once).
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

#include <glm/glm.hpp>

namespace engine {

class FollowCamera : public Component {
public:
    Transform* Follow() const { return m_Follow.get(); }
    void SetFollow(Transform* target) { m_Follow = target; }
    Transform* LookAt() const { return m_LookAt.get(); }
    void SetLookAt(Transform* target) { m_LookAt = target; }
    glm::vec3 FollowOffset() const { return m_FollowOffset; }
    void SetFollowOffset(glm::vec3 offset) { m_FollowOffset = offset; }
    float Damping() const { return m_Damping; }
    void SetDamping(float seconds) { m_Damping = seconds; }

    // Puts the camera where it is heading at once (after a level loads or a cut).
    void SnapToTarget();

    template <class F>
    void Fields(F& f) {
        f("m_Follow", m_Follow);
        f("m_LookAt", m_LookAt);
        f("m_FollowOffset", m_FollowOffset);
        f("m_Damping", m_Damping);
    }

protected:
    void Start() override { SnapToTarget(); }
    void LateUpdate() override;

private:
    void Place(float blend);

    Ref<Transform> m_Follow;
    Ref<Transform> m_LookAt;
    glm::vec3 m_FollowOffset{0.0f};
    float m_Damping = 0.0f;
};

}  // namespace engine
