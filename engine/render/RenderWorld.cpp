/*
 * Keeps non-owning lists of the renderers, shadow casters, lights and cameras that register
 * themselves. A renderer stores its own index, so it leaves without a search, while the other
 * lists are scanned and keep their order. Adding or removing a static renderer also raises the
 * static version.
 */
#include "engine/render/RenderWorld.h"

#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PointLight.h"
#include "engine/render/ShadowCaster.h"

#include <algorithm>

namespace engine {
namespace {

template <class T>
void EraseKeepingOrder(std::vector<T*>& list, T& item) {
    list.erase(std::remove(list.begin(), list.end(), &item), list.end());
}

}  // namespace

void RenderWorld::Add(MeshRenderer& renderer) {
    renderer.m_registeredIn = this;
    renderer.m_slot = static_cast<std::uint32_t>(m_renderers.size());
    m_renderers.push_back(&renderer);
    if (renderer.isStatic()) StaticChanged();
}

void RenderWorld::Remove(MeshRenderer& renderer) {
    // Swap with the last: renderers come and go often (pickups, arrows) and order is free.
    std::size_t slot = renderer.m_slot;
    // After a removal m_slot keeps its old value, so a second Remove could point at another
    // renderer; comparing the pointer makes it do nothing.
    if (slot >= m_renderers.size() || m_renderers[slot] != &renderer) return;
    m_renderers[slot] = m_renderers.back();
    // The moved renderer must learn its new index: removing slot 1 of 4 puts the renderer from
    // slot 3 at 1.
    m_renderers[slot]->m_slot = static_cast<std::uint32_t>(slot);
    m_renderers.pop_back();
    renderer.m_registeredIn = nullptr;
    if (renderer.isStatic()) StaticChanged();
}

void RenderWorld::Add(ShadowCaster& caster) { m_shadowCasters.push_back(&caster); }
void RenderWorld::Remove(ShadowCaster& caster) { EraseKeepingOrder(m_shadowCasters, caster); }
void RenderWorld::Add(PointLight& light) { m_lights.push_back(&light); }
void RenderWorld::Remove(PointLight& light) { EraseKeepingOrder(m_lights, light); }
void RenderWorld::Add(Camera& camera) { m_cameras.push_back(&camera); }
void RenderWorld::Remove(Camera& camera) { EraseKeepingOrder(m_cameras, camera); }

}  // namespace engine
