// The exact shape tests under every query: ray and swept-sphere entry, signed distance and
// shape-against-shape overlap.
#include "engine/physics/Shapes.h"

#include "engine/core/Transform.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;

namespace {

// Slack for distances of a few units in single precision. Where the inputs are exact in binary,
// the tests compare with EXPECT_EQ instead.
constexpr float kEps = 1e-5f;
const glm::vec3 kShapeX(1, 0, 0), kShapeY(0, 1, 0), kShapeZ(0, 0, 1);

// A cube of side 1: the half extents are 0.5, so an unturned one spans c - 0.5 to c + 0.5 on each
// axis. Turned 45 degrees, its edges reach sqrt(0.5), about 0.707, from the centre, the number
// behind many expectations below.
BoxShape Cube(glm::vec3 c, glm::vec3 eulerDegrees = glm::vec3(0.0f)) { return {c, glm::vec3(0.5f), EulerToQuat(eulerDegrees)}; }

}  // namespace

TEST(PhysicsShapes, RayEntersNearestFaceWithOutwardNormal) {
    struct Case {
        const char* what;
        Shape shape;
        glm::vec3 origin, dir;
        float distance;
        glm::vec3 normal;
    };
    // The 45-degree case: the nearest edge lies at x = 2 - 0.707 = 1.293 on z = 0. The ray runs at
    // z = 0.1, where the slanted face has receded by the same 0.1, so it enters at 1.393. For the
    // off-axis capsule, the end sphere of radius 1 is met 0.6 off its centre, where half the chord
    // is sqrt(1 - 0.36) = 0.8, giving 3 - 0.8 = 2.2.
    const Case cases[] = {
        {"cube ahead", Cube({3, 0, 0}), {0, 0, 0}, kShapeX, 2.5f, -kShapeX},
        {"cube from above", Cube({0, -2, 0}), {0, 0, 0}, -kShapeY, 1.5f, kShapeY},
        {"cube turned 90 about y", Cube({0, 0, 2}, {0, 90, 0}), {0, 0, 0}, kShapeZ, 1.5f, -kShapeZ},
        {"cube turned 45 about y, off the edge", Cube({2, 0, 0}, {0, 45, 0}), {0, 0, 0.1f}, kShapeX,
         2.0f - std::sqrt(0.5f) + 0.1f, glm::normalize(glm::vec3(-1, 0, 1))},
        {"sphere", SphereShape{{0, 0, 5}, 1.0f}, {0, 0, 0}, kShapeZ, 4.0f, -kShapeZ},
        {"capsule side", CapsuleShape{{2, -1, 0}, {2, 1, 0}, 0.5f}, {0, 0, 0}, kShapeX, 1.5f, -kShapeX},
        {"capsule end, along its axis", CapsuleShape{{0, 3, 0}, {0, 5, 0}, 0.5f}, {0, 0, 0}, kShapeY, 2.5f, -kShapeY},
        {"capsule end sphere, off axis", CapsuleShape{{3, 0, 0}, {5, 0, 0}, 1.0f}, {0, 0, 0.6f}, kShapeX, 3.0f - 0.8f, glm::vec3(-0.8f, 0, 0.6f)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto hit = Cast(c.shape, c.origin, c.dir, 100.0f);
        // An ASSERT, because the lines after it dereference the result. It leaves the whole test,
        // so cases after a miss do not run.
        ASSERT_TRUE(hit);
        EXPECT_NEAR(hit->distance, c.distance, kEps);
        // The length of the difference checks direction and unit length together. A normal of the
        // right direction but the wrong length fails too.
        EXPECT_NEAR(glm::length(hit->normal - c.normal), 0.0f, 1e-4f);
    }
}

TEST(PhysicsShapes, RayDoesNotEnterWhatHoldsItsOriginNorWhatItOnlyGrazes) {
    struct Case {
        const char* what;
        Shape shape;
        glm::vec3 origin, dir;
    };
    // Two rules share this table. An origin inside a shape gives no hit on the way out, and
    // contact without entering gives none either: at y = 0.5 the ray lies exactly in the cube's
    // top plane. The sphere case misses by 0.01, with an offset of 1.01 against a radius of 1.
    const Case cases[] = {
        {"origin at a cube's centre", Cube({0, 0, 0}), {0, 0, 0}, kShapeX},
        {"origin inside a turned cube", Cube({0, 0, 0}, {10, 30, 0}), {0.2f, 0.1f, 0}, -kShapeX},
        {"origin inside a sphere", SphereShape{{0, 0, 0}, 1.0f}, {0.5f, 0, 0}, kShapeX},
        {"origin inside a capsule", CapsuleShape{{0, -1, 0}, {0, 1, 0}, 0.3f}, {0, 0.9f, 0.1f}, kShapeZ},
        {"on a face, heading out", Cube({0, 0, 0}), {0.5f, 0, 0}, kShapeX},
        {"along a face", Cube({0, 0, 0}), {-2, 0.5f, 0}, kShapeX},
        {"through an edge only", Cube({0, 0, 0}), {-2, 0.5f, 0.5f}, kShapeX},
        {"past a sphere", SphereShape{{0, 0, 3}, 1.0f}, {1.01f, 0, 0}, kShapeZ},
        {"behind the origin", Cube({-3, 0, 0}), {0, 0, 0}, kShapeX},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(Cast(c.shape, c.origin, c.dir, 100.0f));
    }
}

TEST(PhysicsShapes, RayOnTheSurfaceHeadingInHitsAtZero) {
    // The counterpart of "on a face, heading out" above: the origin is on the surface in both, and
    // the direction decides. 0.5 is exact in binary, so the distance must be exactly zero.
    auto hit = Cast(Cube({0, 0, 0}), {-0.5f, 0, 0}, kShapeX, 1.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->distance, 0.0f);
    EXPECT_EQ(hit->normal, -kShapeX);
}

TEST(PhysicsShapes, RayStopsAtItsLength) {
    // The near face is at x = 0.5. The maximum length is inclusive: 0.5 reaches the face, 0.49
    // falls short.
    EXPECT_FALSE(Cast(Cube({1, 0, 0}), {0, 0, 0}, kShapeX, 0.49f));
    EXPECT_TRUE(Cast(Cube({1, 0, 0}), {0, 0, 0}, kShapeX, 0.5f));
}

TEST(PhysicsShapes, SweptSphereMeetsFacesEdgesAndCorners) {
    const Shape box = Cube({0, 0, 3});
    const float r = 0.1f;
    // Face: the sphere's front reaches z = 2.5.
    auto face = Cast(box, {0, 0.3f, 0}, kShapeZ, 10.0f, r);
    ASSERT_TRUE(face);
    EXPECT_NEAR(face->distance, 2.4f, kEps);
    EXPECT_NEAR(glm::length(face->normal - -kShapeZ), 0.0f, kEps);
    // Edge: passing 0.05 beyond the x = 0.5 edge, it touches the edge before the plane z = 2.5.
    auto edge = Cast(box, {0.55f, 0, 0}, kShapeZ, 10.0f, r);
    ASSERT_TRUE(edge);
    // The centre passes 0.05 outside the edge, so contact comes when it is still sqrt(0.01 -
    // 0.0025) = 0.087 short of the plane: 2.413, later than the 2.4 of a flat contact.
    EXPECT_NEAR(edge->distance, 2.5f - std::sqrt(r * r - 0.05f * 0.05f), kEps);
    // The normal points from the edge at x = 0.5 to the sphere's centre at x = 0.55, so it leans
    // outwards instead of being the flat face's -z.
    EXPECT_GT(edge->normal.x, 0.0f);
    // Corner: 0.05 beyond both x and y edges.
    auto corner = Cast(box, {0.55f, 0.55f, 0}, kShapeZ, 10.0f, r);
    ASSERT_TRUE(corner);
    // Both offsets count at a corner: sqrt(0.01 - 0.005) = 0.071, so the distance is 2.429. A cast
    // against a box merely enlarged by r would report 2.4 here.
    EXPECT_NEAR(corner->distance, 2.5f - std::sqrt(r * r - 2 * 0.05f * 0.05f), kEps);
    // Just wide of the rounded edge.
    EXPECT_FALSE(Cast(box, {0.61f, 0, 0}, kShapeZ, 10.0f, r));
    // Spheres and capsules grow by the radius.
    auto sphere = Cast(SphereShape{{0, 0, 3}, 0.5f}, {0, 0, 0}, kShapeZ, 10.0f, r);
    ASSERT_TRUE(sphere);
    // The radii add up, so this equals a thin ray against a sphere of radius 0.6 at z = 3.
    EXPECT_NEAR(sphere->distance, 2.4f, kEps);
}

TEST(PhysicsShapes, SweptSphereIgnoresWhatItStartsInAndHitsWhatItStartsTouching) {
    EXPECT_FALSE(Cast(Cube({0, 0, 0.55f}), {0, 0, 0}, kShapeZ, 10.0f, 0.1f));   // overlapping by 0.05
    // 0.625, 0.5 and 0.125 are exact in binary, so the sphere touches the face with no gap and no
    // overlap. Values such as 0.1 could round to either side and turn this into the case above.
    auto touching = Cast(Cube({0, 0, 0.625f}), {0, 0, 0}, kShapeZ, 10.0f, 0.125f);
    ASSERT_TRUE(touching);
    EXPECT_EQ(touching->distance, 0.0f);
}

TEST(PhysicsShapes, SignedDistance) {
    // Negative inside: from the centre the nearest face is 0.5 away.
    EXPECT_NEAR(SignedDistance(Cube({0, 0, 0}), {0, 0, 0}), -0.5f, kEps);
    EXPECT_NEAR(SignedDistance(Cube({0, 0, 0}), {1.5f, 0, 0}), 1.0f, kEps);
    // Outside an edge the distance is the straight line to it, (1, 1) away, not the largest offset
    // on one axis, which would be 1.
    EXPECT_NEAR(SignedDistance(Cube({0, 0, 0}), {1.5f, 1.5f, 0}), std::sqrt(2.0f), kEps);
    EXPECT_NEAR(SignedDistance(Cube({0, 0, 0}, {0, 45, 0}), {1, 0, 0}), 1.0f - std::sqrt(0.5f), kEps);
    // Beyond the end of the segment: 3 - 2 = 1 to its end point, less the radius 0.5. The next
    // line measures from the side.
    EXPECT_NEAR(SignedDistance(CapsuleShape{{0, 0, 0}, {0, 2, 0}, 0.5f}, {0, 3, 0}), 0.5f, kEps);
    EXPECT_NEAR(SignedDistance(CapsuleShape{{0, 0, 0}, {0, 2, 0}, 0.5f}, {1, 1, 0}), 0.5f, kEps);
}

TEST(PhysicsShapes, BoundsCoverTurnedShapes) {
    Bounds b = ShapeBounds(Cube({1, 0, 0}, {0, 45, 0}));
    EXPECT_NEAR(b.min.x, 1.0f - std::sqrt(0.5f), kEps);
    // The turn is about y, so x and z grow to the half diagonal 0.707 while y stays at 0.5.
    EXPECT_NEAR(b.max.z, std::sqrt(0.5f), kEps);
    EXPECT_NEAR(b.max.y, 0.5f, kEps);
    // The end points are not sorted: the first has the larger y, the second the larger x. The
    // bounds must take the minimum and maximum per axis before adding the radius.
    Bounds c = ShapeBounds(CapsuleShape{{0, 2, 0}, {1, 0, 0}, 0.5f});
    EXPECT_EQ(c.min, glm::vec3(-0.5f, -0.5f, -0.5f));
    EXPECT_EQ(c.max, glm::vec3(1.5f, 2.5f, 0.5f));
}

TEST(PhysicsShapes, OverlapOfEveryPairOfKinds) {
    struct Case {
        const char* what;
        Shape a, b;
        bool overlaps;
    };
    // Most pairs bracket a limit from both sides. The turned cube reaches x = 1.2 - 0.707 = 0.493,
    // inside the other's face at 0.5, but at 1.25 just 0.543. The crossed edges meet when the
    // centres are 2 * 0.707 = 1.414 apart, between 1.41 and 1.42. A sphere at (0.8, 0.8) is
    // sqrt(0.18) = 0.424 from the edge, between radii 0.4 and 0.43. Touching counts as
    // overlapping.
    const Case cases[] = {
        {"cubes sharing a face", Cube({0, 0, 0}), Cube({1, 0, 0}), true},
        {"cubes apart", Cube({0, 0, 0}), Cube({1.01f, 0, 0}), false},
        {"turned cube's corner into a cube", Cube({0, 0, 0}), Cube({1.2f, 0, 0}, {0, 45, 0}), true},
        {"turned cube's corner short of a cube", Cube({0, 0, 0}), Cube({1.25f, 0, 0}, {0, 45, 0}), false},
        // A's top edge runs along z, B's bottom edge along x: only their cross product (y)
        // can separate them.
        {"edge across edge, apart", Cube({0, 0, 0}, {0, 0, 45}), Cube({0, 1.42f, 0}, {45, 0, 0}), false},
        {"edge across edge, crossing", Cube({0, 0, 0}, {0, 0, 45}), Cube({0, 1.41f, 0}, {45, 0, 0}), true},
        {"cube and sphere off its corner", Cube({0, 0, 0}), SphereShape{{0.8f, 0.8f, 0}, 0.4f}, false},
        {"cube and sphere touching its corner", Cube({0, 0, 0}), SphereShape{{0.8f, 0.8f, 0}, 0.43f}, true},
        {"sphere inside cube", SphereShape{{0, 0, 0}, 0.1f}, Cube({0, 0, 0}), true},
        {"spheres touching", SphereShape{{0, 0, 0}, 0.5f}, SphereShape{{1, 0, 0}, 0.5f}, true},
        {"capsule past a cube's edge", CapsuleShape{{0.8f, -2, 0.8f}, {0.8f, 2, 0.8f}, 0.4f}, Cube({0, 0, 0}), false},
        {"capsule grazing a cube's edge", CapsuleShape{{0.8f, -2, 0.8f}, {0.8f, 2, 0.8f}, 0.43f}, Cube({0, 0, 0}), true},
        {"capsule through a cube", CapsuleShape{{-3, 0, 0}, {3, 0, 0}, 0.01f}, Cube({0, 0, 0}), true},
        {"capsule ending short of a sphere", CapsuleShape{{-3, 0, 0}, {0, 0, 0}, 0.2f}, SphereShape{{1, 0, 0}, 0.7f}, false},
        {"crossed capsules", CapsuleShape{{-1, 0, 0}, {1, 0, 0}, 0.2f}, CapsuleShape{{0, 0.39f, -1}, {0, 0.39f, 1}, 0.2f}, true},
        {"crossed capsules apart", CapsuleShape{{-1, 0, 0}, {1, 0, 0}, 0.2f}, CapsuleShape{{0, 0.41f, -1}, {0, 0.41f, 1}, 0.2f}, false},
        {"parallel capsules", CapsuleShape{{0, 0, 0}, {0, 5, 0}, 0.5f}, CapsuleShape{{0.9f, 1, 0}, {0.9f, 2, 0}, 0.5f}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Overlaps(c.a, c.b), c.overlaps);
        // The answer must not depend on the order of the arguments, so mixed pairs such as capsule
        // and cube are tried both ways.
        EXPECT_EQ(Overlaps(c.b, c.a), c.overlaps);
    }
}
