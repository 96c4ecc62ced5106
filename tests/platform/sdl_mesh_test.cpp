/*
 * Checks the primitive meshes for what correct drawing and lighting need: valid indices, unit
 * normals, the expected extent, consistent winding and, for solid shapes, a surface without holes.
 * One table of shapes drives both parameterised suites, and its closed entries go through
 * ClosedMeshTest as well as MeshTest. The watertight test compares rounded positions instead of
 * indices, because neighbouring faces may hold separate vertices at the same point.
 */
#include "platform/sdl/PrimitiveMeshes.h"

#include "engine/core/Errors.h"

#include <gtest/gtest.h>
#include <glm/gtc/epsilon.hpp>

#include <cmath>
#include <map>
#include <tuple>

using engine::PrimitiveMesh;
using platform::BuildPrimitiveMesh;
using platform::MeshData;

namespace {

// min and max are the corners of the exact bounding box, and closed selects the shape for the
// watertight test.
struct MeshCase {
    PrimitiveMesh mesh;
    const char* name;
    glm::vec3 min, max;
    bool closed;
};

const MeshCase kMeshCases[] = {
    {PrimitiveMesh::Cube, "Cube", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
    {PrimitiveMesh::Sphere, "Sphere", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
    {PrimitiveMesh::Capsule, "Capsule", {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}, true},
    {PrimitiveMesh::Cylinder, "Cylinder", {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}, true},
    {PrimitiveMesh::Plane, "Plane", {-5.0f, 0.0f, -5.0f}, {5.0f, 0.0f, 5.0f}, false},
    {PrimitiveMesh::Quad, "Quad", {-0.5f, -0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}, false},
    {PrimitiveMesh::Cone, "Cone", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
};

// GoogleTest finds this overload through the argument's namespace and prints the name instead of
// the struct's raw bytes.
void PrintTo(const MeshCase& c, std::ostream* os) { *os << c.name; }

class MeshTest : public ::testing::TestWithParam<MeshCase> {};
// Deriving gives a second suite with its own instantiation, so its test can run on the closed
// shapes alone. Tests written for MeshTest are not repeated under it.
class ClosedMeshTest : public MeshTest {};

// t is the offset of the triangle's first index, not the triangle's number. The cross product is
// left unnormalised: its length is twice the area, so a degenerate triangle shows up as a length
// near zero.
glm::vec3 FaceNormal(const MeshData& m, std::size_t t) {
    const glm::vec3 a = m.vertices[m.indices[t]].position, b = m.vertices[m.indices[t + 1]].position,
                    c = m.vertices[m.indices[t + 2]].position;
    return glm::cross(b - a, c - a);
}

// Vertices that share a position are one point of the surface (flat faces split them).
using Point = std::tuple<long, long, long>;
// Rounds to steps of 0.0001, so 0.5 becomes 5000 and small float differences normally end up on
// the same key. The tuple is ordered, which lets it serve as a map key.
Point Weld(glm::vec3 p) { return {std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)}; }

}  // namespace

TEST_P(MeshTest, IndexedTrianglesWithUnitNormalsAndTheDocumentedExtent) {
    const MeshData m = BuildPrimitiveMesh(GetParam().mesh);
    ASSERT_FALSE(m.indices.empty());
    EXPECT_EQ(m.indices.size() % 3, 0u);
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (const auto& v : m.vertices) {
        EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-5f);
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
    for (std::uint32_t i : m.indices) ASSERT_LT(i, m.vertices.size());
    EXPECT_TRUE(glm::all(glm::epsilonEqual(lo, GetParam().min, 1e-5f))) << lo.x << " " << lo.y << " " << lo.z;
    EXPECT_TRUE(glm::all(glm::epsilonEqual(hi, GetParam().max, 1e-5f))) << hi.x << " " << hi.y << " " << hi.z;
}

// Back faces are culled, so a triangle wound against its normals would vanish on screen.
TEST_P(MeshTest, EveryTriangleHasAreaAndWindsCounterClockwiseAroundItsNormals) {
    const MeshData m = BuildPrimitiveMesh(GetParam().mesh);
    for (std::size_t t = 0; t < m.indices.size(); t += 3) {
        const glm::vec3 face = FaceNormal(m, t);
        ASSERT_GT(glm::length(face), 1e-7f) << "degenerate triangle " << t / 3;
        // Vertex normals on a curved surface lean away from the flat triangle's normal, so they
        // need only point to the same side, not match it.
        for (std::size_t k = 0; k < 3; ++k)
            ASSERT_GT(glm::dot(glm::normalize(face), m.vertices[m.indices[t + k]].normal), 0.0f) << "triangle " << t / 3;
    }
}

TEST_P(ClosedMeshTest, WatertightWithOutwardNormals) {
    const MeshData m = BuildPrimitiveMesh(GetParam().mesh);
    // Every directed edge once, and its reverse once: no holes, no flipped triangles.
    std::map<std::pair<Point, Point>, int> edges;
    for (std::size_t t = 0; t < m.indices.size(); t += 3) {
        // The sides run 0-1, 1-2 and 2-0; the modulo closes the loop.
        for (std::size_t k = 0; k < 3; ++k) {
            const Point a = Weld(m.vertices[m.indices[t + k]].position);
            const Point b = Weld(m.vertices[m.indices[t + (k + 1) % 3]].position);
            // A side whose ends weld to one point has no direction and no neighbour to match, so
            // it is left out.
            if (a != b) ++edges[{a, b}];
        }
    }
    for (const auto& [edge, count] : edges) {
        // Neighbouring triangles that wind alike cross their shared edge in opposite directions. A
        // count of 2 therefore means that two triangles run along it the same way, as when one of
        // them is flipped.
        ASSERT_EQ(count, 1) << "edge used " << count << " times the same way";
        ASSERT_EQ(edges.count({edge.second, edge.first}), 1u) << "edge without a neighbour: a hole";
    }
    // The shapes are convex around the origin, so outward means away from it.
    for (const auto& v : m.vertices) ASSERT_GT(glm::dot(v.normal, v.position), 0.0f);
}

// Filters the table, so a shape added there as closed joins the watertight test without further
// changes.
std::vector<MeshCase> ClosedCases() {
    std::vector<MeshCase> closed;
    for (const MeshCase& c : kMeshCases)
        if (c.closed) closed.push_back(c);
    return closed;
}

const auto kCaseName = [](const auto& info) { return std::string(info.param.name); };
INSTANTIATE_TEST_SUITE_P(Primitives, MeshTest, ::testing::ValuesIn(kMeshCases), kCaseName);
INSTANTIATE_TEST_SUITE_P(Primitives, ClosedMeshTest, ::testing::ValuesIn(ClosedCases()), kCaseName);

TEST(MeshBuild, CubeHasFlatFacesAndSingleSidedShapesFaceTheirDocumentedSide) {
    const MeshData cube = BuildPrimitiveMesh(PrimitiveMesh::Cube);
    // Flat shading needs four vertices for each of the six faces, 24 in all; sharing the corners
    // would leave 8 with blended normals. Two triangles per face give 6 * 2 * 3 = 36 indices.
    EXPECT_EQ(cube.vertices.size(), 24u);
    EXPECT_EQ(cube.indices.size(), 36u);
    std::map<Point, int> normals;
    for (const auto& v : cube.vertices) ++normals[Weld(v.normal)];
    EXPECT_EQ(normals.size(), 6u);
    for (const auto& [normal, count] : normals) EXPECT_EQ(count, 4);

    for (const auto& v : BuildPrimitiveMesh(PrimitiveMesh::Plane).vertices) EXPECT_EQ(v.normal, glm::vec3(0, 1, 0));
    for (const auto& v : BuildPrimitiveMesh(PrimitiveMesh::Quad).vertices) EXPECT_EQ(v.normal, glm::vec3(0, 0, -1));
}

TEST(MeshBuild, ValueOutsideTheEnumIsRefused) {
    EXPECT_THROW(BuildPrimitiveMesh(static_cast<PrimitiveMesh>(42)), engine::ArgumentOutOfRange);
}
