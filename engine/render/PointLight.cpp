/*
 * Lists the light in the current RenderWorld while it is enabled, and gives its position, range
 * and colour for a frame.
 */
#include "engine/render/PointLight.h"

#include "engine/render/RenderWorld.h"

namespace engine {

// Intensity is folded into the colour: (1, 0.8, 0.5) at intensity 2 gives (2, 1.6, 1).
LightItem PointLight::item() const { return LightItem{transform().position(), m_Range, m_Color * m_Intensity}; }

void PointLight::OnEnable() {
    m_registeredIn = &RenderWorld::Current();
    m_registeredIn->Add(*this);
}

void PointLight::OnDisable() {
    if (m_registeredIn) m_registeredIn->Remove(*this);
    m_registeredIn = nullptr;
}

}  // namespace engine
