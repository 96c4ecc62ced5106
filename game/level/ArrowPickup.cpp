/*
 * Hands an arrow to the inventory of the player that touches it, then destroys its own object. A
 * tagged body without an inventory leaves the pickup in place.
 */
#include "game/level/ArrowPickup.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "game/player/PlayerInventory.h"

void ArrowPickup::OnTriggerEnter(engine::Collider& other) {
    // Already taken by another of the hero's colliders this step.
    if (!other.CompareTag("Player") || gameObject().IsBeingDestroyed()) return;
    auto* inventory = other.GetComponent<PlayerInventory>();
    if (!inventory) {
        engine::Log::Info("Player does not have inventory script");
        return;
    }
    inventory->CollectArrow();
    engine::Destroy(&gameObject());
}
