/*
 * Poses the sphere in world space and announces radius changes.
 */
#include "engine/physics/SphereCollider.h"

#include <glm/gtx/component_wise.hpp>

namespace engine {

void SphereCollider::SetRadius(float radius) {
    m_Radius = radius;
    ShapeChanged();
}

Shape SphereCollider::WorldShape() const {
    const Transform& t = transform();
    // Absolute values keep mirrored scales positive: a scale of (1,-3,2) triples the radius.
    return SphereShape{t.TransformPoint(m_Center), std::abs(m_Radius) * glm::compMax(glm::abs(t.lossyScale()))};
}

}  // namespace engine
