/*
 * Builds a world capsule, as two end points and a radius, from the current transform, scaling
 * along and across its axis separately; the setters announce changes through ShapeChanged.
 */
#include "engine/physics/CapsuleCollider.h"

#include "engine/core/Errors.h"

#include <algorithm>
#include <cmath>

namespace engine {

void CapsuleCollider::SetRadius(float radius) {
    m_Radius = radius;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
    m_Height = height;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(int direction) {
    if (direction < 0 || direction > 2) throw ArgumentOutOfRange("direction");
    m_Direction = direction;
    ShapeChanged();
}

Shape CapsuleCollider::WorldShape() const {
    const Transform& t = transform();
    // An authored direction outside 0..2 stands along y rather than reading past the axes.
    const int axis = m_Direction >= 0 && m_Direction <= 2 ? m_Direction : 1;
    glm::vec3 scale = glm::abs(t.lossyScale());
    float along = scale[axis];
    float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
    float radius = std::abs(m_Radius) * across;
    // Half the distance between the end points: height 2 and radius 0.5 at scale 1 give 1 - 0.5 =
    // 0.5. A height below the width gives 0, which leaves a sphere.
    float half = std::max(std::abs(m_Height) * along * 0.5f - radius, 0.0f);
    glm::vec3 localAxis(0.0f);
    localAxis[axis] = 1.0f;
    glm::vec3 centre = t.TransformPoint(m_Center);
    glm::vec3 offset = t.rotation() * localAxis * half;
    return CapsuleShape{centre - offset, centre + offset, radius};
}

}  // namespace engine
