#include "platform/sdl/PrimitiveMeshes.h"

#include "engine/core/Errors.h"

#include <glm/gtc/constants.hpp>

#include <cmath>

namespace platform {
namespace {

constexpr int kSlices = 32;  // around the y axis
constexpr int kStacks = 16;  // pole to pole on spheres and capsule caps

class Builder {
public:
    std::uint32_t Vertex(glm::vec3 position, glm::vec3 normal) {
        m_mesh.vertices.push_back({position, glm::normalize(normal)});
        return static_cast<std::uint32_t>(m_mesh.vertices.size() - 1);
    }
    void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) { m_mesh.indices.insert(m_mesh.indices.end(), {a, b, c}); }
    // a-b-c-d counter-clockwise seen from outside.
    void Quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }
    std::uint32_t Count() const { return static_cast<std::uint32_t>(m_mesh.vertices.size()); }
    MeshData Take() { return std::move(m_mesh); }

private:
    MeshData m_mesh;
};

glm::vec3 Around(float angle) { return {std::sin(angle), 0.0f, std::cos(angle)}; }
float SliceAngle(int slice) { return glm::two_pi<float>() * static_cast<float>(slice) / kSlices; }

// A flat face: four corners counter-clockwise seen from the side `normal` points to.
void FlatQuad(Builder& b, glm::vec3 normal, glm::vec3 p0, glm::vec3 p1, glm::vec3 p2, glm::vec3 p3) {
    b.Quad(b.Vertex(p0, normal), b.Vertex(p1, normal), b.Vertex(p2, normal), b.Vertex(p3, normal));
}

MeshData Cube() {
    Builder b;
    for (int axis = 0; axis < 3; ++axis) {
        for (float sign : {-1.0f, 1.0f}) {
            glm::vec3 n(0.0f);
            n[axis] = sign;
            // u, v span the face so that u x v = n.
            glm::vec3 u(0.0f), v(0.0f);
            u[(axis + 1) % 3] = 1.0f;
            v[(axis + 2) % 3] = sign;
            glm::vec3 c = 0.5f * n;
            FlatQuad(b, n, c - 0.5f * u - 0.5f * v, c + 0.5f * u - 0.5f * v, c + 0.5f * u + 0.5f * v, c - 0.5f * u + 0.5f * v);
        }
    }
    return b.Take();
}

// Rings of a sphere of radius 0.5 from the top pole down; the upper half is lifted by
// `halfLength` and the lower half lowered by it, which turns the sphere into a capsule.
MeshData RoundBody(float halfLength) {
    Builder b;
    struct Ring { float y; float radius; float ny; float nr; };
    std::vector<Ring> rings;
    for (int stack = 0; stack <= kStacks; ++stack) {
        float phi = glm::pi<float>() * static_cast<float>(stack) / kStacks;  // 0 at the top
        float ny = std::cos(phi), nr = std::sin(phi);
        bool upper = stack * 2 <= kStacks;
        if (halfLength > 0.0f && stack * 2 == kStacks) {
            rings.push_back({0.5f * ny + halfLength, 0.5f * nr, ny, nr});  // equator, top of the side
            upper = false;
        }
        rings.push_back({0.5f * ny + (upper ? halfLength : -halfLength), 0.5f * nr, ny, nr});
    }
    const auto ringCount = static_cast<std::uint32_t>(rings.size());
    for (const Ring& ring : rings) {
        for (int slice = 0; slice <= kSlices; ++slice) {
            glm::vec3 dir = Around(SliceAngle(slice));
            b.Vertex({dir.x * ring.radius, ring.y, dir.z * ring.radius}, {dir.x * ring.nr, ring.ny, dir.z * ring.nr});
        }
    }
    const std::uint32_t stride = kSlices + 1;
    for (std::uint32_t r = 0; r + 1 < ringCount; ++r) {
        for (std::uint32_t s = 0; s < kSlices; ++s) {
            std::uint32_t top0 = r * stride + s, top1 = top0 + 1;
            std::uint32_t bottom0 = top0 + stride, bottom1 = bottom0 + 1;
            // Angles grow from +z towards +x, so seen from outside the next slice is to the left.
            if (r == 0) b.Triangle(top0, bottom0, bottom1);  // the top pole ring collapses
            else if (r + 2 == ringCount) b.Triangle(top0, bottom0, top1);
            else b.Quad(top0, bottom0, bottom1, top1);
        }
    }
    return b.Take();
}

void Disc(Builder& b, float y, float radius, bool facingUp) {
    glm::vec3 n(0.0f, facingUp ? 1.0f : -1.0f, 0.0f);
    std::uint32_t centre = b.Vertex({0.0f, y, 0.0f}, n);
    std::uint32_t first = b.Count();
    for (int slice = 0; slice <= kSlices; ++slice) {
        glm::vec3 dir = Around(SliceAngle(slice));
        b.Vertex({dir.x * radius, y, dir.z * radius}, n);
    }
    for (std::uint32_t s = 0; s < kSlices; ++s) {
        if (facingUp) b.Triangle(centre, first + s, first + s + 1);
        else b.Triangle(centre, first + s + 1, first + s);
    }
}

// Side of a cylinder or cone, radius `bottomRadius` at y = -height/2 to `topRadius` at +height/2.
void Side(Builder& b, float height, float bottomRadius, float topRadius) {
    float slope = (bottomRadius - topRadius) / height;  // how far the normal tilts up
    const std::uint32_t first = b.Count();
    for (int slice = 0; slice <= kSlices; ++slice) {
        // Each column gets its own pair so a cone's apex carries that column's normal.
        glm::vec3 dir = Around(SliceAngle(slice));
        glm::vec3 n = dir + glm::vec3(0.0f, slope, 0.0f);
        b.Vertex(dir * bottomRadius + glm::vec3(0.0f, -0.5f * height, 0.0f), n);
        b.Vertex(dir * topRadius + glm::vec3(0.0f, 0.5f * height, 0.0f), n);
    }
    for (std::uint32_t s = 0; s < kSlices; ++s) {
        std::uint32_t b0 = first + 2 * s, t0 = b0 + 1, b1 = b0 + 2, t1 = b0 + 3;
        if (topRadius > 0.0f) b.Quad(t0, b0, b1, t1);
        else b.Triangle(t0, b0, b1);
    }
}

MeshData Cylinder() {
    Builder b;
    Side(b, 2.0f, 0.5f, 0.5f);
    Disc(b, 1.0f, 0.5f, true);
    Disc(b, -1.0f, 0.5f, false);
    return b.Take();
}

MeshData Cone() {
    Builder b;
    Side(b, 1.0f, 0.5f, 0.0f);
    Disc(b, -0.5f, 0.5f, false);
    return b.Take();
}

MeshData Plane() {
    Builder b;
    FlatQuad(b, {0, 1, 0}, {-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5});
    return b.Take();
}

MeshData Quad() {
    Builder b;
    FlatQuad(b, {0, 0, -1}, {-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0});
    return b.Take();
}

}  // namespace

MeshData BuildPrimitiveMesh(engine::PrimitiveMesh mesh) {
    switch (mesh) {
        case engine::PrimitiveMesh::Cube: return Cube();
        case engine::PrimitiveMesh::Sphere: return RoundBody(0.0f);
        case engine::PrimitiveMesh::Capsule: return RoundBody(0.5f);
        case engine::PrimitiveMesh::Cylinder: return Cylinder();
        case engine::PrimitiveMesh::Plane: return Plane();
        case engine::PrimitiveMesh::Quad: return Quad();
        case engine::PrimitiveMesh::Cone: return Cone();
    }
    throw engine::ArgumentOutOfRange("mesh");
}

}  // namespace platform
