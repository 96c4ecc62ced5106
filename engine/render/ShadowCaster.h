#pragma once
// Puts a soft dark disc on the ground under its object (the hero, demons): at the object's
// position, which for a grid entity is its feet, plus an offset.
#include "engine/core/Component.h"
#include "engine/render/RenderList.h"

#include <glm/glm.hpp>

namespace engine {

class RenderWorld;

class ShadowCaster : public Component {
public:
    float radius() const { return m_Radius; }
    float strength() const { return m_Strength; }
    void SetRadius(float radius) { m_Radius = radius; }
    void SetStrength(float strength) { m_Strength = strength; }
    ShadowBlob blob() const;

    template <class F>
    void Fields(F& f) {
        f("m_Radius", m_Radius);
        f("m_Strength", m_Strength);
        f("m_Offset", m_Offset);
    }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    float m_Radius = 0.4f;
    float m_Strength = 0.5f;
    glm::vec3 m_Offset{0.0f};
    RenderWorld* m_registeredIn = nullptr;
};

}  // namespace engine
