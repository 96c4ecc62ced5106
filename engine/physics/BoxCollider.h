#pragma once
// A box: centre and size in the object's local space (so scaled, turned and moved with it).
#include "engine/physics/Collider.h"

#include <glm/glm.hpp>

namespace engine {

class BoxCollider : public Collider {
public:
    glm::vec3 size() const { return m_Size; }
    void SetSize(glm::vec3 size);

    Shape WorldShape() const override;

    template <class F>
    void Fields(F& f) {
        Collider::Fields(f);
        f("m_Size", m_Size);
    }

private:
    glm::vec3 m_Size{1.0f};
};

}  // namespace engine
