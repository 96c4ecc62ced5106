#pragma once
// The engine's physics service: the query world its colliders register with, and the trigger
// step it inserts into the frame loop's fixed-step phase, after FixedUpdate. After each fixed
// step every pairing of a trigger and a body that began or ended is told to the components of
// both objects (OnTriggerEnter / OnTriggerExit, with the other side's collider), the trigger's
// object first. Components receive these calls whether or not they are enabled themselves; a
// component already destroyed does not.
#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"

// The world's records carry their Collider component as the user pointer.

namespace engine {

class Collider;

class PhysicsScene : public Service {
public:
    explicit PhysicsScene(Engine& engine);

    PhysicsWorld& world() { return m_world; }
    // Runs the trigger bookkeeping now (the frame loop does it after each fixed step).
    void StepTriggers() { m_world.StepTriggers(); }

    // The current engine's physics.
    static PhysicsScene& Current() { return Engine::Current().GetService<PhysicsScene>(); }

    // The record in the frame loop that runs the trigger step.
    struct TriggerStep {};

private:
    void Deliver(const PhysicsWorld::TriggerEvent& e);

    PhysicsWorld m_world;
};

}  // namespace engine
