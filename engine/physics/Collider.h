#pragma once
// The base of the collision shapes attached to game objects. An enabled collider is in the
// engine's physics world with its object's layer and its shape posed by the transform (scale
// included); it follows transform and layer changes as they happen. Disabling it takes it out
// of queries at once and out of triggers at the next fixed step (reported as leaving);
// destroying it reports it leaving every trigger at once.
#include "engine/core/Component.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Shapes.h"

#include <glm/glm.hpp>

namespace engine {

class PhysicsScene;

class Collider : public Component {
public:
    bool isTrigger() const { return m_IsTrigger; }
    void SetIsTrigger(bool isTrigger);
    // The shape's centre in the object's local space.
    glm::vec3 center() const { return m_Center; }
    void SetCenter(glm::vec3 center);
    // The shape in world space, as the physics world holds it.
    virtual Shape WorldShape() const = 0;
    Bounds bounds() const { return ShapeBounds(WorldShape()); }

protected:
    Collider() = default;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnTransformChanged() override;
    void OnLayerChanged() override;
    // A shape field changed: the world gets the new shape.
    void ShapeChanged();

    // The fields every kind has; each kind's Fields starts with these.
    template <class F>
    void Fields(F& f) {
        f("m_IsTrigger", m_IsTrigger);
        f("m_Center", m_Center);
    }

    // In this order so that nothing pads between them (a level holds a collider a tile).
    bool m_IsTrigger = false;

private:
    ColliderId m_id;
    PhysicsScene* m_physics = nullptr;

protected:
    glm::vec3 m_Center{0.0f};
};

}  // namespace engine
