#pragma once
// Physics queries on the current engine's world, named as a component-based game expects them.
// Rules (containment, triggers, grazing, masks) are those of PhysicsWorld.
#include "engine/physics/Layers.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Ray.h"

#include <glm/glm.hpp>

#include <optional>
#include <vector>

namespace engine {

class Collider;
class Transform;

struct RaycastHit {
    Collider* collider = nullptr;
    Transform* transform = nullptr;   // the collider's
    glm::vec3 point{0.0f};            // on the collider's surface
    glm::vec3 normal{0.0f};           // the surface's outward normal there
    float distance = 0.0f;            // along the ray (a sphere cast: how far the sphere travelled)
};

class Physics {
public:
    static constexpr float Infinity = PhysicsWorld::kInfinity;
    static constexpr int AllLayers = Layers::AllLayers;
    static constexpr int DefaultRaycastLayers = Layers::DefaultRaycastLayers;

    // The nearest collider the ray enters within maxDistance.
    static std::optional<RaycastHit> Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance = Infinity,
                                             int layerMask = DefaultRaycastLayers);
    static std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance = Infinity,
                                             int layerMask = DefaultRaycastLayers);
    // Every collider the ray enters, each once, nearest first.
    static std::vector<RaycastHit> RaycastAll(glm::vec3 origin, glm::vec3 direction, float maxDistance = Infinity,
                                              int layerMask = DefaultRaycastLayers);
    static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = Infinity,
                                              int layerMask = DefaultRaycastLayers);
    // The first collider a sphere of the radius meets on its way; colliders it already overlaps
    // where it starts are passed through.
    static std::optional<RaycastHit> SphereCast(glm::vec3 origin, float radius, glm::vec3 direction,
                                                float maxDistance = Infinity, int layerMask = DefaultRaycastLayers);
    // Every collider touching or inside the sphere, in no particular order.
    static std::vector<Collider*> OverlapSphere(glm::vec3 position, float radius, int layerMask = AllLayers);

    // Whether queries report trigger colliders (true unless changed).
    static bool queriesHitTriggers();
    // See PhysicsWorld::LayerChanges.
    static std::uint64_t LayerChanges(int layerMask);
    static void SetQueriesHitTriggers(bool hit);
};

}  // namespace engine
