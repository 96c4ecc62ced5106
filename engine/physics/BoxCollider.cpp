/*
 * Builds the world box from the current transform and announces size changes.
 */
#include "engine/physics/BoxCollider.h"

namespace engine {

void BoxCollider::SetSize(glm::vec3 size) {
    m_Size = size;
    ShapeChanged();
}

Shape BoxCollider::WorldShape() const {
    const Transform& t = transform();
    // Half extents: size 2 at scale -3 gives |-6| * 0.5 = 3.
    return BoxShape{t.TransformPoint(m_Center), glm::abs(m_Size * t.lossyScale()) * 0.5f, t.rotation()};
}

}  // namespace engine
