#pragma once
// A small warm light at its object (the hero's lantern): it brightens the surfaces within its
// range, fading to nothing at the edge. Lit while its object is active, so a hidden lantern
// gives no light.
#include "engine/core/Component.h"
#include "engine/render/RenderList.h"

#include <glm/glm.hpp>

namespace engine {

class RenderWorld;

class PointLight : public Component {
public:
    LightItem item() const;

    template <class F>
    void Fields(F& f) {
        f("m_Color", m_Color);
        f("m_Range", m_Range);
        f("m_Intensity", m_Intensity);
    }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    glm::vec3 m_Color{1.0f, 0.8f, 0.5f};   // linear
    float m_Range = 2.5f;                   // metres
    float m_Intensity = 1.0f;
    RenderWorld* m_registeredIn = nullptr;
};

}  // namespace engine
