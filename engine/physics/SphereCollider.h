#pragma once
// A sphere: centre in the object's local space; the radius grows with the largest scale axis.
#include "engine/physics/Collider.h"

#include <glm/glm.hpp>

namespace engine {

class SphereCollider : public Collider {
public:
    glm::vec3 center() const { return m_Center; }
    void SetCenter(glm::vec3 center);
    float radius() const { return m_Radius; }
    void SetRadius(float radius);

    Shape WorldShape() const override;

    template <class F>
    void Fields(F& f) {
        f("m_IsTrigger", m_IsTrigger);
        f("m_Center", m_Center);
        f("m_Radius", m_Radius);
    }

private:
    glm::vec3 m_Center{0.0f};
    float m_Radius = 0.5f;
};

}  // namespace engine
