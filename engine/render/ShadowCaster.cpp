/*
 * Keeps the caster listed in a render world while enabled. The world joined is remembered, so
 * disabling leaves that one, whichever is current by then.
 */
#include "engine/render/ShadowCaster.h"

#include "engine/render/RenderWorld.h"

namespace engine {

ShadowBlob ShadowCaster::blob() const { return ShadowBlob{transform().position() + m_Offset, m_Radius, m_Strength}; }

void ShadowCaster::OnEnable() {
    m_registeredIn = &RenderWorld::Current();
    m_registeredIn->Add(*this);
}

void ShadowCaster::OnDisable() {
    if (m_registeredIn) m_registeredIn->Remove(*this);
    m_registeredIn = nullptr;
}

}  // namespace engine
