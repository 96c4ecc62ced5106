#pragma once
// Triangle meshes for every engine::PrimitiveMesh, built in code with outward normals.
// Triangles wind counter-clockwise around their outward normal (cross(b - a, c - a) points
// out). Sizes follow the usual engine primitives, all centred on the origin:
//   Cube      1 x 1 x 1
//   Sphere    diameter 1
//   Capsule   diameter 1, height 2 (y axis)
//   Cylinder  diameter 1, height 2 (y axis), flat caps
//   Plane     10 x 10 in the xz plane, facing +y (single-sided)
//   Quad      1 x 1 in the xy plane, facing -z (single-sided)
//   Cone      base diameter 1 at y = -0.5, apex at y = +0.5
#include "engine/render/RenderList.h"

#include <glm/glm.hpp>

#include <array>
#include <cstdint>
#include <vector>

namespace platform {

struct MeshVertex {
    glm::vec3 position;
    glm::vec3 normal;
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;  // triangle list
};

inline constexpr std::array<engine::PrimitiveMesh, 7> kAllPrimitiveMeshes = {
    engine::PrimitiveMesh::Cube,  engine::PrimitiveMesh::Sphere, engine::PrimitiveMesh::Capsule,
    engine::PrimitiveMesh::Cylinder, engine::PrimitiveMesh::Plane, engine::PrimitiveMesh::Quad,
    engine::PrimitiveMesh::Cone};

// A value outside the enum throws engine::ArgumentOutOfRange.
MeshData BuildPrimitiveMesh(engine::PrimitiveMesh mesh);

}  // namespace platform
