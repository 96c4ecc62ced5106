/*
 * Keeps one physics world record in step with a collider component. The first enable files the
 * record with the component as its user pointer, later disables only switch it off, and
 * destruction removes it. Shape changes made while disabled are not sent, so the next enable sends
 * shape and layer again.
 */
#include "engine/physics/Collider.h"

#include "engine/physics/PhysicsScene.h"

namespace engine {

void Collider::SetIsTrigger(bool isTrigger) {
    m_IsTrigger = isTrigger;
    if (m_physics) m_physics->world().SetTrigger(m_id, isTrigger);
}

void Collider::SetCenter(glm::vec3 center) {
    m_Center = center;
    ShapeChanged();
}

void Collider::OnEnable() {
    if (m_physics) {   // back after a disable: still filed, maybe out of date
        PhysicsWorld& world = m_physics->world();
        world.SetShape(m_id, WorldShape());
        world.SetLayer(m_id, gameObject().layer());
        world.SetEnabled(m_id, true);
        return;
    }
    m_physics = &PhysicsScene::Current();
    m_id = m_physics->world().Add({WorldShape(), gameObject().layer(), m_IsTrigger, true, this});
}

void Collider::OnDisable() {
    if (m_physics) m_physics->world().SetEnabled(m_id, false);
}

void Collider::OnDestroy() {
    if (!m_physics) return;
    PhysicsScene* physics = m_physics;
    // Cleared before Remove, which reports exits at once: a handler that calls back into this
    // collider then finds no world to touch.
    m_physics = nullptr;
    physics->world().Remove(m_id);
}

void Collider::OnTransformChanged() { ShapeChanged(); }

void Collider::OnLayerChanged() {
    if (m_physics) m_physics->world().SetLayer(m_id, gameObject().layer());
}

void Collider::ShapeChanged() {
    if (m_physics && isActiveAndEnabled()) m_physics->world().SetShape(m_id, WorldShape());
}

}  // namespace engine
