#pragma once
// A sphere: centre in the object's local space; the radius grows with the largest scale axis.
#include "engine/physics/Collider.h"

#include <glm/glm.hpp>

namespace engine {

class SphereCollider : public Collider {
public:
    float radius() const { return m_Radius; }
    void SetRadius(float radius);

    Shape WorldShape() const override;

    template <class F>
    void Fields(F& f) {
        Collider::Fields(f);
        f("m_Radius", m_Radius);
    }

private:
    float m_Radius = 0.5f;
};

}  // namespace engine
