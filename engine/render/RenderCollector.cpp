#include "engine/render/RenderCollector.h"

#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PointLight.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/ShadowCaster.h"

#include <glm/gtc/matrix_transform.hpp>

namespace engine {
namespace {

glm::mat4 PartMatrix(const MeshPart& part) {
    return glm::translate(glm::mat4(1.0f), part.offset) * glm::mat4_cast(part.rotation) *
           glm::scale(glm::mat4(1.0f), part.scale);
}

// The transform's local matrix built straight from its parts: the same numbers as the
// translate * rotate * scale product (up to the sign of a zero), at a fraction of the cost.
glm::mat4 LocalPose(const Transform& t) {
    glm::mat4 m = glm::mat4_cast(t.localRotation());
    const glm::vec3 s = t.localScale();
    m[0] *= s.x;
    m[1] *= s.y;
    m[2] *= s.z;
    m[3] = glm::vec4(t.localPosition(), 1.0f);
    return m;
}

}  // namespace

void RenderCollector::Collect(Engine& engine, RenderList& out) {
    RenderWorld& world = engine.GetService<RenderWorld>();
    out.items.clear();
    out.shadows.clear();
    out.lights.clear();

    // Renderers keep no world matrix; siblings (a level's tiles) share their parent's, made
    // once a frame.
    const Transform* lastParent = nullptr;
    glm::mat4 parentWorld(1.0f);
    bool parentMoves = false;   // parentWorld is not the identity (a level root usually is)
    for (MeshRenderer* r : world.renderers()) {
        const Material& material = r->drawnMaterial();
        const auto version = static_cast<std::uint32_t>(material.version());
        if (r->isStatic() && (&material != r->m_seenMaterial || version != r->m_seenVersion)) {
            // A tint or keyword change on a static renderer invalidates the backend's batch.
            r->m_seenMaterial = &material;
            r->m_seenVersion = version;
            world.StaticChanged();
        }
        const Transform& transform = r->transform();
        const Transform* parent = transform.parent();
        if (parent && parent != lastParent) {
            parentWorld = parent->localToWorldMatrix();
            parentMoves = parentWorld != glm::mat4(1.0f);
            lastParent = parent;
        }
        const glm::mat4 model = parent && parentMoves ? parentWorld * LocalPose(transform) : LocalPose(transform);
        glm::vec4 color = material.color();
        glm::vec3 emission = material.emission();
        if (r->parts().empty()) {
            out.items.push_back(DrawItem{r->mesh(), model, color, emission, r->isStatic()});
            continue;
        }
        for (const MeshPart& part : r->parts())
            out.items.push_back(DrawItem{part.mesh, model * PartMatrix(part), part.color * color, emission, r->isStatic()});
    }
    out.staticVersion = world.staticVersion();
    out.atmosphere = world.atmosphere();

    for (ShadowCaster* caster : world.shadowCasters()) out.shadows.push_back(caster->blob());
    for (PointLight* light : world.lights()) out.lights.push_back(light->item());

    const Camera* camera = Camera::main();
    if (!camera && !world.cameras().empty()) camera = world.cameras().front();
    if (camera) {
        out.camera = camera->view();
        out.clearColor = camera->backgroundColor();
    }
}

}  // namespace engine
