#pragma once
// What the renderer needs, kept current by the components themselves: the enabled mesh
// renderers (registered in OnEnable, dropped in OnDisable, so the list is exactly the ones
// on active objects), the shadow casters and the cameras. Collecting a frame walks these
// lists instead of the whole scene.
#include "engine/core/Engine.h"
#include "engine/render/RenderList.h"

#include <cstdint>
#include <vector>

namespace engine {

class Camera;
class MeshRenderer;
class PointLight;
class ShadowCaster;

class RenderWorld : public Service {
public:
    explicit RenderWorld(Engine&) {}

    const std::vector<MeshRenderer*>& renderers() const { return m_renderers; }
    const std::vector<ShadowCaster*>& shadowCasters() const { return m_shadowCasters; }
    const std::vector<PointLight*>& lights() const { return m_lights; }
    // In the order they were enabled.
    const std::vector<Camera*>& cameras() const { return m_cameras; }

    // Changes whenever the set of static items or the look of one of them changes.
    std::uint64_t staticVersion() const { return m_staticVersion; }
    void StaticChanged() { ++m_staticVersion; }

    // The light and air frames are drawn in: the default until a level sets its own, and
    // again once it resets it.
    const Atmosphere& atmosphere() const { return m_atmosphere; }
    void SetAtmosphere(const Atmosphere& atmosphere) { m_atmosphere = atmosphere; }
    void ResetAtmosphere() { m_atmosphere = Atmosphere{}; }

    void Add(MeshRenderer& renderer);
    void Remove(MeshRenderer& renderer);
    void Add(ShadowCaster& caster);
    void Remove(ShadowCaster& caster);
    void Add(PointLight& light);
    void Remove(PointLight& light);
    void Add(Camera& camera);
    void Remove(Camera& camera);

    // The current engine's render world.
    static RenderWorld& Current() { return Engine::Current().GetService<RenderWorld>(); }

private:
    std::vector<MeshRenderer*> m_renderers;
    std::vector<ShadowCaster*> m_shadowCasters;
    std::vector<PointLight*> m_lights;
    std::vector<Camera*> m_cameras;
    std::uint64_t m_staticVersion = 0;
    Atmosphere m_atmosphere;
};

}  // namespace engine
