#include "game/levers/Lever_Manager.h"

#include "engine/core/Find.h"
#include "engine/core/Log.h"
#include "game/player/PlayerController.h"

void Lever_Manager::Start() {
    engine::GameObject* player = engine::FindWithTag("Player");
    if (!player) {
        engine::Log::Error("Did not find a player");
        return;
    }
    m_PlayerController = player->GetComponent<PlayerController>();
}

bool Lever_Manager::turnLever() {
    if (canSendDevilCompanionTo && m_PlayerController) {
        m_PlayerController->SendDevilCompanionTo(this);
        return true;
    }
    return false;
}
