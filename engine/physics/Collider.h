#pragma once
// The base of the collision shapes attached to game objects. An enabled collider is in the
// engine's physics world with its object's layer and its shape posed by the transform (scale
// included); it follows transform and layer changes as they happen. Disabling it takes it out
// of queries at once and out of triggers at the next fixed step (reported as leaving);
// destroying it reports it leaving every trigger at once.
#include "engine/core/Component.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Shapes.h"

namespace engine {

class PhysicsScene;

class Collider : public Component {
public:
    bool isTrigger() const { return m_IsTrigger; }
    void SetIsTrigger(bool isTrigger);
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

    bool m_IsTrigger = false;

private:
    PhysicsScene* m_physics = nullptr;
    ColliderId m_id;
};

}  // namespace engine
