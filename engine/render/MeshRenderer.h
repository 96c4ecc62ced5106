#pragma once
// Draws a primitive mesh, or a composed mesh of several primitives placed relative to the
// object, with a material.
//
// The material set in the file is shared (an asset) and is never altered through the
// renderer: material() hands out the renderer's own copy, made from the shared one on first
// access; sharedMaterial() is the original.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/render/Material.h"
#include "engine/render/RenderList.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstddef>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

template <>
struct engine::EnumNames<engine::PrimitiveMesh> {
    static constexpr std::pair<engine::PrimitiveMesh, std::string_view> values[] = {
        {engine::PrimitiveMesh::Cube, "Cube"},         {engine::PrimitiveMesh::Sphere, "Sphere"},
        {engine::PrimitiveMesh::Capsule, "Capsule"},   {engine::PrimitiveMesh::Cylinder, "Cylinder"},
        {engine::PrimitiveMesh::Plane, "Plane"},       {engine::PrimitiveMesh::Quad, "Quad"},
        {engine::PrimitiveMesh::Cone, "Cone"},
    };
};

namespace engine {

class RenderWorld;

// One primitive of a composed mesh, relative to the object; its colour multiplies the
// material's main colour.
struct MeshPart {
    PrimitiveMesh mesh = PrimitiveMesh::Cube;
    glm::vec3 offset{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
    glm::vec4 color{1.0f};

    template <class F>
    void Fields(F& f) {
        f("mesh", mesh);
        f("offset", offset);
        f("rotation", rotation);
        f("scale", scale);
        f("color", color);
    }
};

class MeshRenderer : public Component {
public:
    MeshRenderer() = default;
    ~MeshRenderer() override;

    PrimitiveMesh mesh() const { return m_Mesh; }
    void SetMesh(PrimitiveMesh mesh);
    // When not empty, drawn instead of mesh().
    const std::vector<MeshPart>& parts() const;
    void SetParts(std::vector<MeshPart> parts);
    // Static renderers (tiles) may be cached by the backend until the static version changes.
    bool isStatic() const { return m_Static; }
    void SetStatic(bool isStatic);

    // The renderer's own material, copied on first access from the shared one (or from a
    // plain white material when none is set).
    Material& material();
    // The shared material; nullptr when none is set.
    Material* sharedMaterial() const { return m_Material.get(); }
    // Draws another shared material from now on; the renderer's own copy is dropped.
    void SetSharedMaterial(Material* material);
    bool hasOwnMaterial() const { return m_instance != nullptr; }
    // The material drawn: the own copy, else the shared one, else plain white.
    const Material& drawnMaterial() const;

    // Object to world, from the transform each time: a level's thousands of renderers never
    // move, and a cached matrix would be most of their weight.
    glm::mat4 localToWorld() const;

    template <class F>
    void Fields(F& f) {
        f("m_Mesh", m_Mesh);
        PartsField(f);
        f("m_Material", m_Material);
        f("m_Static", m_Static);
    }
    // A copy of a live renderer shows what the original shows, own material included.
    void CopyRuntimeState(const MeshRenderer& original);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnTransformChanged() override;

private:
    friend class RenderCollector;
    friend class RenderWorld;
    void LookChanged();
    // The parts read and written as a list; only a composed mesh keeps one.
    template <class F>
    void PartsField(F& f) {
        std::vector<MeshPart> parts = this->parts();
        f("m_Parts", parts);
        m_Parts = parts.empty() ? nullptr : std::make_unique<std::vector<MeshPart>>(std::move(parts));
    }

    // Small fields first: they fill the room the component's flags leave.
    PrimitiveMesh m_Mesh = PrimitiveMesh::Cube;
    bool m_Static = false;
    std::uint32_t m_slot = 0;   // index in the render world's list
    // The low half of the drawn material's version when the static batch was made: a stale
    // batch would take exactly 2^32 edits of one material between two frames.
    std::uint32_t m_seenVersion = 0;
    Ref<Material> m_Material;
    std::unique_ptr<std::vector<MeshPart>> m_Parts;   // none: the plain mesh

    std::unique_ptr<Material> m_instance;
    RenderWorld* m_registeredIn = nullptr;
    const Material* m_seenMaterial = nullptr;  // what the static batch was made with
};

}  // namespace engine
