/*
 * Forwards static query calls to the current engine's physics world and turns the records it
 * returns into components. The world is looked up on each call, so nothing is cached here, and the
 * trigger setting is stored in the world itself. Hits carry a user pointer, which the conversion
 * helpers cast back to the collider.
 */
#include "engine/physics/Physics.h"

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsScene.h"

namespace engine {
namespace {

PhysicsWorld& World() { return PhysicsScene::Current().world(); }

RaycastHit ToHit(const PhysicsWorld::Hit& h) {
    // The cast relies on Collider::OnEnable filing each record with its own Collider pointer as
    // the user; a record added with another kind of user must not reach this point.
    auto* collider = static_cast<Collider*>(h.user);
    return {collider, &collider->transform(), h.point, h.normal, h.distance};
}

std::optional<RaycastHit> ToHit(const std::optional<PhysicsWorld::Hit>& h) {
    if (!h) return std::nullopt;
    return ToHit(*h);
}

}  // namespace

std::optional<RaycastHit> Physics::Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance, int layerMask) {
    return ToHit(World().Raycast(origin, direction, maxDistance, layerMask));
}

std::optional<RaycastHit> Physics::Raycast(const Ray& ray, float maxDistance, int layerMask) {
    return Raycast(ray.origin, ray.direction, maxDistance, layerMask);
}

std::vector<RaycastHit> Physics::RaycastAll(glm::vec3 origin, glm::vec3 direction, float maxDistance, int layerMask) {
    std::vector<RaycastHit> hits;
    for (auto& h : World().RaycastAll(origin, direction, maxDistance, layerMask)) hits.push_back(ToHit(h));
    return hits;
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int layerMask) {
    return RaycastAll(ray.origin, ray.direction, maxDistance, layerMask);
}

std::optional<RaycastHit> Physics::SphereCast(glm::vec3 origin, float radius, glm::vec3 direction, float maxDistance,
                                              int layerMask) {
    return ToHit(World().SphereCast(origin, radius, direction, maxDistance, layerMask));
}

std::vector<Collider*> Physics::OverlapSphere(glm::vec3 position, float radius, int layerMask) {
    PhysicsWorld& world = World();
    std::vector<Collider*> found;
    // Get throws for a removed collider, but these ids were gathered just before and nothing in
    // the loop removes one.
    for (ColliderId id : world.OverlapSphere(position, radius, layerMask))
        found.push_back(static_cast<Collider*>(world.Get(id).user));
    return found;
}

bool Physics::queriesHitTriggers() { return World().queriesHitTriggers; }

std::uint64_t Physics::LayerChanges(int layerMask) { return World().LayerChanges(layerMask); }

void Physics::SetQueriesHitTriggers(bool hit) { World().queriesHitTriggers = hit; }

}  // namespace engine
