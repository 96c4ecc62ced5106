#include "game/bow/BowTarget.h"

#include "engine/core/Find.h"
#include "engine/core/Log.h"
#include "game/player/PlayerController.h"

void BowTarget::Start() {
    engine::GameObject* player = engine::FindWithTag("Player");
    if (!player) {
        engine::Log::Error("Did not find a player");
        return;
    }
    m_PlayerController = player->GetComponent<PlayerController>();
}

bool BowTarget::OnClick() {
    if (!canShoot) return false;
    if (m_PlayerController) m_PlayerController->ShootEnemy(this);
    return true;
}
