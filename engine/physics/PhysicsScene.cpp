/*
 * Hooks the physics world into the engine: the constructor registers the trigger listener and a
 * fixed-step system, and each event that a step or a removal raises is passed on to the components
 * of both objects.
 */
#include "engine/physics/PhysicsScene.h"

#include "engine/physics/Collider.h"

namespace engine {

PhysicsScene::PhysicsScene(Engine& engine) {
    // The listener and the delegate below both hold this, so the scene must stay at one address
    // while they are in use.
    m_world.SetTriggerListener([this](const PhysicsWorld::TriggerEvent& e) { Deliver(e); });
    PlayerLoopSystem step;
    step.type = TypeId::Of<TriggerStep>();
    step.updateDelegate = Delegate<void()>::Bind<&PhysicsScene::StepTriggers>(this);
    engine.AddSystem(TypeId::Of<PlayerLoop::FixedUpdate::PhysicsFixedUpdate>(), std::move(step));
}

void PhysicsScene::Deliver(const PhysicsWorld::TriggerEvent& e) {
    auto* trigger = static_cast<Collider*>(e.triggerUser);
    auto* body = static_cast<Collider*>(e.bodyUser);
    const bool enter = e.kind == PhysicsWorld::TriggerEvent::Kind::Enter;
    auto tell = [enter](Collider& self, Collider& other) {
        for (Component* c : self.gameObject().GetComponents<Component>()) {
            if (enter)
                Lifecycle::TriggerEnter(*c, other);
            else
                Lifecycle::TriggerExit(*c, other);
        }
    };
    tell(*trigger, *body);
    tell(*body, *trigger);
}

}  // namespace engine
