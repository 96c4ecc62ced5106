/*
 * Gives the player who touches it the soul lantern and then destroys itself; without a player
 * controller nothing happens.
 */
#include "game/level/LanternPickup.h"

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "game/player/PlayerController.h"

void LanternPickup::OnTriggerEnter(engine::Collider& other) {
    if (!other.CompareTag("Player") || gameObject().IsBeingDestroyed()) return;
    auto* player = other.GetComponent<PlayerController>();
    if (!player) return;
    player->SetHasSoulLantern(true);
    engine::Destroy(&gameObject());
}
