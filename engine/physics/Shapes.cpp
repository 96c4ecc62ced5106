/*
 * Answers geometric questions about posed shapes: bounds, signed distance, where a ray or swept
 * sphere enters, and whether two shapes touch. The public functions at the end pick the code for
 * each shape type. Cast first refuses an origin inside the grown shape, then leaves the first
 * crossing to the entry helpers, which rely on that check. Overlaps reuses SignedDistance and Cast
 * for spheres and capsules, and a separating-axis test for two boxes. No state is kept between
 * calls.
 */
#include "engine/physics/Shapes.h"

#include <glm/gtx/component_wise.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {
namespace {

// Merges several lambdas into one visitor, so std::visit picks the one matching the held shape; a
// shape type without a lambda fails to compile.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

constexpr float kInf = std::numeric_limits<float>::infinity();

glm::vec3 ClosestOnSegment(glm::vec3 a, glm::vec3 b, glm::vec3 p) {
    glm::vec3 ab = b - a;
    // The projection parameter is clamped to the segment: with a = (0,0,0), b = (4,0,0) and p =
    // (6,1,0) it is 24/16 = 1.5, which becomes 1 and yields b.
    float len2 = glm::dot(ab, ab);
    // A capsule whose ends coincide is a sphere; without this the division below would be by zero.
    if (len2 <= 0.0f) return a;
    return a + ab * std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
}

// p in the box's own frame.
float BoxSignedDistance(glm::vec3 p, glm::vec3 halfExtents) {
    glm::vec3 q = glm::abs(p) - halfExtents;
    // Outside, the positive parts of q lead to the nearest surface point. Inside they vanish, and
    // the largest q is minus the depth below the nearest face. With half extents of 1, p = (3,0,0)
    // gives 2 and the centre gives -1.
    return glm::length(glm::max(q, glm::vec3(0.0f))) + std::min(glm::compMax(q), 0.0f);
}

// Keeps the nearer of two candidate entries.
void KeepNearest(std::optional<CastResult>& best, const std::optional<CastResult>& candidate) {
    if (candidate && (!best || candidate->distance < best->distance)) best = candidate;
}

// Entry into an axis-aligned box centred at the origin (local frame).
std::optional<CastResult> SlabEntry(glm::vec3 o, glm::vec3 d, glm::vec3 h, float maxT) {
    // The ray is inside the box from the last slab it enters to the first it leaves.
    float enter = -kInf, exit = kInf;
    int axis = -1;
    for (int i = 0; i < 3; ++i) {
        if (d[i] == 0.0f) {
            // Parallel to this slab: inside it strictly, or no entry (a ray along a face grazes).
            if (o[i] <= -h[i] || o[i] >= h[i]) return std::nullopt;
            continue;
        }
        float t1 = (-h[i] - o[i]) / d[i];
        float t2 = (h[i] - o[i]) / d[i];
        // A ray heading down an axis meets the positive face first.
        if (t1 > t2) std::swap(t1, t2);
        // Strictly greater, so a ray entering exactly at an edge takes its normal from the lower
        // axis.
        if (t1 > enter) {
            enter = t1;
            axis = i;
        }
        exit = std::min(exit, t2);
    }
    // No axis means a zero direction, a negative entry lies behind the origin, and enter equal to
    // exit only touches an edge or corner. For half extents of 1, an origin of (-3,0,0) and
    // direction (1,0,0), enter is 2 and exit 4, so the hit is at 2 with normal (-1,0,0).
    if (axis < 0 || enter < 0.0f || enter >= exit || enter > maxT) return std::nullopt;
    glm::vec3 n(0.0f);
    n[axis] = d[axis] > 0.0f ? -1.0f : 1.0f;
    return CastResult{enter, n};
}

std::optional<CastResult> SphereEntry(glm::vec3 o, glm::vec3 d, glm::vec3 c, float r, float maxT) {
    glm::vec3 oc = o - c;
    float b = glm::dot(oc, d);
    // A quarter of the discriminant of |oc + t*d| = r, which holds only for a unit d. From
    // (-3,0,0) along +x to a unit sphere at the origin, b = -3 and h = 9 - 8 = 1, so t = 3 - 1 =
    // 2. Zero is a tangent ray, which does not count.
    float h = b * b - (glm::dot(oc, oc) - r * r);
    if (h <= 0.0f) return std::nullopt;
    // The smaller root is the way in; the larger would be the way out.
    float t = -b - std::sqrt(h);
    if (t < 0.0f || t > maxT) return std::nullopt;
    return CastResult{t, (o + d * t - c) / r};
}

// Entry into a capsule whose interior does not hold the origin: the first of its cylindrical
// side and its two end spheres (the flat ends of the cylinder lie inside the spheres).
std::optional<CastResult> CapsuleEntry(glm::vec3 o, glm::vec3 d, glm::vec3 a, glm::vec3 b, float r, float maxT) {
    std::optional<CastResult> best = SphereEntry(o, d, a, r, maxT);
    KeepNearest(best, SphereEntry(o, d, b, r, maxT));
    glm::vec3 ba = b - a, oa = o - a;
    float baba = glm::dot(ba, ba), bard = glm::dot(ba, d), baoa = glm::dot(ba, oa);
    float qa = baba - bard * bard;   // zero when the ray runs along the axis: only the ends count
    // The threshold scales with the squared axis length, so long and short capsules treat a nearly
    // parallel ray alike. Coinciding ends also stop here, with the sphere result.
    if (baba <= 0.0f || qa <= 1e-9f * baba) return best;
    // The quadratic for the infinite cylinder, multiplied through by baba to avoid dividing by the
    // axis length.
    float qb = baba * glm::dot(d, oa) - baoa * bard;
    float qc = baba * glm::dot(oa, oa) - baoa * baoa - r * r * baba;
    float h = qb * qb - qa * qc;
    if (h <= 0.0f) return best;
    float t = (-qb - std::sqrt(h)) / qa;
    // Position of the hit along the axis, 0 at a and baba at b. Beyond that range the infinite
    // cylinder was hit past an end, where the spheres decide.
    float y = baoa + t * bard;
    if (t >= 0.0f && t <= maxT && y >= 0.0f && y <= baba)
        KeepNearest(best, CastResult{t, (o + d * t - (a + ba * (y / baba))) / r});
    return best;
}

// The box grown by r: three boxes each grown along one axis, and a capsule on every edge
// (whose end spheres round the corners).
std::optional<CastResult> RoundedBoxEntry(glm::vec3 o, glm::vec3 d, glm::vec3 h, float r, float maxT) {
    std::optional<CastResult> best;
    for (int i = 0; i < 3; ++i) {
        // Only one axis grows per box; growing all three at once would leave square edges and
        // corners.
        glm::vec3 grown = h;
        grown[i] += r;
        KeepNearest(best, SlabEntry(o, d, grown, maxT));
    }
    for (int axis = 0; axis < 3; ++axis) {
        // The edge runs along axis while the signs choose one of its four positions. For axis 0,
        // su = -1 and sv = 1 it goes from (-h.x, -h.y, h.z) to (h.x, -h.y, h.z).
        int u = (axis + 1) % 3, v = (axis + 2) % 3;
        for (float su : {-1.0f, 1.0f})
            for (float sv : {-1.0f, 1.0f}) {
                glm::vec3 a(0.0f);
                a[u] = su * h[u];
                a[v] = sv * h[v];
                glm::vec3 b = a;
                a[axis] = -h[axis];
                b[axis] = h[axis];
                KeepNearest(best, CapsuleEntry(o, d, a, b, r, maxT));
            }
    }
    return best;
}

// A capsule (segment a-b grown by r) meets a shape when its first end sphere does, or when
// that sphere swept to the other end enters the shape on the way.
bool CapsuleMeets(const CapsuleShape& c, const Shape& other) {
    // This must come first, because Cast reports nothing when the sphere already overlaps at its
    // start.
    if (SignedDistance(other, c.a) <= c.radius) return true;
    glm::vec3 ab = c.b - c.a;
    float len = glm::length(ab);
    return len > 0.0f && Cast(other, c.a, ab / len, len, c.radius).has_value();
}

// Separating-axis test for two boxes (the face axes of both, and the cross products of their
// edge directions).
bool BoxesOverlap(const BoxShape& a, const BoxShape& b) {
    glm::mat3 ra = glm::mat3_cast(a.rotation), rb = glm::mat3_cast(b.rotation);
    glm::mat3 r, absR;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // Entry [i][j] is the cosine between axis i of a and axis j of b.
            r[i][j] = glm::dot(ra[i], rb[j]);
            absR[i][j] = std::abs(r[i][j]) + 1e-6f;   // edges nearly parallel: their cross is ~0
        }
    // The offset between the centres in a's frame, where a is axis-aligned.
    glm::vec3 t = glm::transpose(ra) * (b.center - a.center);
    const glm::vec3& ea = a.halfExtents;
    const glm::vec3& eb = b.halfExtents;
    for (int i = 0; i < 3; ++i) {
        // Separated when the centre distance along a's axis exceeds both boxes' reach. Unrotated
        // boxes with half extents of 0.5 are apart at 1.2 along x, but touching at 1.0 counts as
        // overlap.
        if (std::abs(t[i]) > ea[i] + eb[0] * absR[i][0] + eb[1] * absR[i][1] + eb[2] * absR[i][2]) return false;
        float projected = t[0] * r[0][i] + t[1] * r[1][i] + t[2] * r[2][i];
        if (std::abs(projected) > ea[0] * absR[0][i] + ea[1] * absR[1][i] + ea[2] * absR[2][i] + eb[i]) return false;
    }
    for (int i = 0; i < 3; ++i) {
        int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            // The axis is perpendicular to edge i of a and edge j of b, so those two extents add
            // nothing and each box contributes two terms.
            float radiusA = ea[i1] * absR[i2][j] + ea[i2] * absR[i1][j];
            float radiusB = eb[j1] * absR[i][j2] + eb[j2] * absR[i][j1];
            if (std::abs(t[i2] * r[i1][j] - t[i1] * r[i2][j]) > radiusA + radiusB) return false;
        }
    }
    return true;
}

}  // namespace

Bounds ShapeBounds(const Shape& shape) {
    return std::visit(Overloaded{
                          [](const BoxShape& s) {
                              glm::mat3 m = glm::mat3_cast(s.rotation);
                              glm::vec3 e(0.0f);
                              // Each rotated axis adds its absolute reach: half extents of 0.5
                              // turned 45 degrees about y reach about 0.707 along x and z.
                              for (int j = 0; j < 3; ++j) e += glm::abs(m[j]) * s.halfExtents[j];
                              return Bounds{s.center - e, s.center + e};
                          },
                          [](const SphereShape& s) {
                              return Bounds{s.center - glm::vec3(s.radius), s.center + glm::vec3(s.radius)};
                          },
                          [](const CapsuleShape& s) {
                              return Bounds{glm::min(s.a, s.b) - glm::vec3(s.radius),
                                            glm::max(s.a, s.b) + glm::vec3(s.radius)};
                          },
                      },
                      shape);
}

float SignedDistance(const Shape& shape, glm::vec3 p) {
    return std::visit(Overloaded{
                          [&](const BoxShape& s) {
                              // The conjugate undoes the rotation only for a unit quaternion.
                              return BoxSignedDistance(glm::conjugate(s.rotation) * (p - s.center), s.halfExtents);
                          },
                          [&](const SphereShape& s) { return glm::length(p - s.center) - s.radius; },
                          [&](const CapsuleShape& s) { return glm::length(p - ClosestOnSegment(s.a, s.b, p)) - s.radius; },
                      },
                      shape);
}

std::optional<CastResult> Cast(const Shape& shape, glm::vec3 origin, glm::vec3 dir, float maxDistance, float inflate) {
    if (maxDistance < 0.0f) return std::nullopt;
    return std::visit(Overloaded{
                          [&](const BoxShape& s) -> std::optional<CastResult> {
                              glm::quat inv = glm::conjugate(s.rotation);
                              glm::vec3 o = inv * (origin - s.center), d = inv * dir;
                              // Strictly less, so an origin exactly on the surface goes on and can
                              // enter at distance 0.
                              if (BoxSignedDistance(o, s.halfExtents) < inflate) return std::nullopt;
                              // The plain ray needs its own path: the capsules of the rounded box
                              // divide by their radius to get a normal.
                              auto hit = inflate > 0.0f ? RoundedBoxEntry(o, d, s.halfExtents, inflate, maxDistance)
                                                        : SlabEntry(o, d, s.halfExtents, maxDistance);
                              // Rotation leaves the distance unchanged, so only the normal has to
                              // be turned back to world space.
                              if (hit) hit->normal = glm::normalize(s.rotation * hit->normal);
                              return hit;
                          },
                          [&](const SphereShape& s) -> std::optional<CastResult> {
                              if (glm::length(origin - s.center) < s.radius + inflate) return std::nullopt;
                              return SphereEntry(origin, dir, s.center, s.radius + inflate, maxDistance);
                          },
                          [&](const CapsuleShape& s) -> std::optional<CastResult> {
                              if (glm::length(origin - ClosestOnSegment(s.a, s.b, origin)) < s.radius + inflate)
                                  return std::nullopt;
                              return CapsuleEntry(origin, dir, s.a, s.b, s.radius + inflate, maxDistance);
                          },
                      },
                      shape);
}

bool Overlaps(const Shape& a, const Shape& b) {
    // The order matters: spheres on either side are settled first, then capsules, so only two
    // boxes reach the last line and its std::get calls cannot throw.
    if (auto* s = std::get_if<SphereShape>(&a)) return SignedDistance(b, s->center) <= s->radius;
    if (auto* s = std::get_if<SphereShape>(&b)) return SignedDistance(a, s->center) <= s->radius;
    if (auto* c = std::get_if<CapsuleShape>(&a)) return CapsuleMeets(*c, b);
    if (auto* c = std::get_if<CapsuleShape>(&b)) return CapsuleMeets(*c, a);
    return BoxesOverlap(std::get<BoxShape>(a), std::get<BoxShape>(b));
}

}  // namespace engine
