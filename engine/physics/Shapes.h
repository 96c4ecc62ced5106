#pragma once
// Collision shapes in world space and the exact tests between them, rays and spheres. A
// shape arrives already posed: whoever owns it applies its transform (and scale) first.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <optional>
#include <variant>

namespace engine {

struct BoxShape {
    glm::vec3 center{0.0f};
    glm::vec3 halfExtents{0.5f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

struct SphereShape {
    glm::vec3 center{0.0f};
    float radius = 0.5f;
};

// Every point within radius of the segment a-b.
struct CapsuleShape {
    glm::vec3 a{0.0f};
    glm::vec3 b{0.0f};
    float radius = 0.5f;
};

using Shape = std::variant<BoxShape, SphereShape, CapsuleShape>;

struct Bounds {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
};

Bounds ShapeBounds(const Shape& shape);

// Negative inside, zero on the surface, the distance to the surface outside.
float SignedDistance(const Shape& shape, glm::vec3 point);

struct CastResult {
    float distance;
    glm::vec3 normal;   // outward normal of the (grown) surface where the ray enters it
};

// Where the ray origin + t * dir (dir of unit length, 0 <= t <= maxDistance) first enters the
// shape grown by `inflate` - a sphere of that radius swept along the ray, or a plain ray for 0.
// A shape whose grown interior strictly holds the origin is never entered (nullopt), nor is one
// the ray only grazes (running along a face, touching at a single point). An origin on the
// surface heading inwards enters at distance 0.
std::optional<CastResult> Cast(const Shape& shape, glm::vec3 origin, glm::vec3 dir, float maxDistance,
                               float inflate = 0.0f);

// Whether two shapes share a point; touching counts.
bool Overlaps(const Shape& a, const Shape& b);

}  // namespace engine
