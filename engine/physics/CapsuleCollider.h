#pragma once
// A capsule along one local axis (direction 0 = x, 1 = y, 2 = z): centre, radius and total
// height (end to end, never less than the width) in the object's local space. The height
// scales with that axis, the radius with the larger of the other two.
#include "engine/physics/Collider.h"

#include <glm/glm.hpp>

namespace engine {

class CapsuleCollider : public Collider {
public:
    float radius() const { return m_Radius; }
    void SetRadius(float radius);
    float height() const { return m_Height; }
    void SetHeight(float height);
    int direction() const { return m_Direction; }
    // 0, 1 or 2; anything else throws ArgumentOutOfRange.
    void SetDirection(int direction);

    Shape WorldShape() const override;

    template <class F>
    void Fields(F& f) {
        Collider::Fields(f);
        f("m_Radius", m_Radius);
        f("m_Height", m_Height);
        f("m_Direction", m_Direction);
    }

private:
    float m_Radius = 0.5f;
    float m_Height = 2.0f;
    int m_Direction = 1;
};

}  // namespace engine
