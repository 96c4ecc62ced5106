/*
 * Keeps what a renderer draws and tells its RenderWorld when a static one looks different. Changes
 * of mesh, parts, material or transform go through LookChanged, which reports static renderers
 * only. Edits made through the reference that material() returns bypass it; RenderCollector
 * catches those by comparing the material's address and version.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/render/RenderWorld.h"

namespace engine {
namespace {

const Material& PlainWhite() {
    static const Material white;
    return white;
}

}  // namespace

MeshRenderer::~MeshRenderer() = default;

void MeshRenderer::SetMesh(PrimitiveMesh mesh) {
    m_Mesh = mesh;
    LookChanged();
}

const std::vector<MeshPart>& MeshRenderer::parts() const {
    static const std::vector<MeshPart> none;
    return m_Parts ? *m_Parts : none;
}

void MeshRenderer::SetParts(std::vector<MeshPart> parts) {
    m_Parts = parts.empty() ? nullptr : std::make_unique<std::vector<MeshPart>>(std::move(parts));
    LookChanged();
}

void MeshRenderer::SetStatic(bool isStatic) {
    if (m_Static == isStatic) return;
    m_Static = isStatic;
    // Reported in both directions: a renderer that stops being static must also leave what was
    // cached.
    if (m_registeredIn) m_registeredIn->StaticChanged();
}

Material& MeshRenderer::material() {
    if (!m_instance) {
        m_instance = (m_Material ? *m_Material : PlainWhite()).Clone();
        LookChanged();
    }
    return *m_instance;
}

void MeshRenderer::SetSharedMaterial(Material* material) {
    m_Material = material;
    // Destroys the own copy, so a reference kept from material() is invalid from here on.
    m_instance.reset();
    LookChanged();
}

const Material& MeshRenderer::drawnMaterial() const {
    if (m_instance) return *m_instance;
    if (auto* shared = m_Material.get()) return *shared;
    return PlainWhite();
}

glm::mat4 MeshRenderer::localToWorld() const { return transform().localToWorldMatrix(); }

void MeshRenderer::CopyRuntimeState(const MeshRenderer& original) {
    // Cloned rather than shared, so tinting the copy leaves the original alone.
    if (original.m_instance) m_instance = original.m_instance->Clone();
}

void MeshRenderer::OnEnable() { RenderWorld::Current().Add(*this); }

void MeshRenderer::OnDisable() {
    if (m_registeredIn) m_registeredIn->Remove(*this);
}

void MeshRenderer::OnTransformChanged() { LookChanged(); }

void MeshRenderer::LookChanged() {
    if (m_Static && m_registeredIn) m_registeredIn->StaticChanged();
}

}  // namespace engine
