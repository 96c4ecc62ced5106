#pragma once
// A box: centre and size in the object's local space (so scaled, turned and moved with it).
#include "engine/physics/Collider.h"

#include <glm/glm.hpp>

namespace engine {

class BoxCollider : public Collider {
public:
    glm::vec3 center() const { return m_Center; }
    void SetCenter(glm::vec3 center);
    glm::vec3 size() const { return m_Size; }
    void SetSize(glm::vec3 size);

    Shape WorldShape() const override;

    template <class F>
    void Fields(F& f) {
        f("m_IsTrigger", m_IsTrigger);
        f("m_Center", m_Center);
        f("m_Size", m_Size);
    }

private:
    glm::vec3 m_Center{0.0f};
    glm::vec3 m_Size{1.0f};
};

}  // namespace engine
