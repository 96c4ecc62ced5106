#include "game/player/TurnController.h"

#include "engine/core/Find.h"
#include "engine/core/Log.h"
#include "game/events/EventDispatcher.h"
#include "game/events/GameEvents.h"
#include "game/input/InputManager.h"
#include "game/player/PlayerController.h"

#include <algorithm>

using namespace Quenvale::Events;

void TurnController::Awake() { m_inputManager = GetComponent<InputManager>(); }

void TurnController::Start() {
    if (engine::GameObject* player = engine::FindWithTag("Player"))
        PlayerController = player->GetComponent<::PlayerController>();
}

void TurnController::OnEnable() {
    EventDispatcher::AddListener<BeginTurnEvent>(
        EventDispatcher::Action<BeginTurnEvent>::Bind<&TurnController::OnBeginTurn>(this));
    EventDispatcher::AddListener<EndTurnEvent>(
        EventDispatcher::Action<EndTurnEvent>::Bind<&TurnController::OnEndTurn>(this));
}

void TurnController::OnDisable() {
    EventDispatcher::RemoveListener<BeginTurnEvent>(
        EventDispatcher::Action<BeginTurnEvent>::Bind<&TurnController::OnBeginTurn>(this));
    EventDispatcher::RemoveListener<EndTurnEvent>(
        EventDispatcher::Action<EndTurnEvent>::Bind<&TurnController::OnEndTurn>(this));
}

void TurnController::OnBeginTurn(const BeginTurnEvent& anEvent) {
    m_blockingObjects.push_back(anEvent.Sender());
    if (m_inputManager) m_inputManager->ToggleInput(false);
}

void TurnController::OnEndTurn(const EndTurnEvent& anEvent) {
    auto it = std::find(m_blockingObjects.begin(), m_blockingObjects.end(), anEvent.Sender());
    if (it != m_blockingObjects.end()) m_blockingObjects.erase(it);
    if (!m_blockingObjects.empty()) return;
    engine::Log::Info("All Turns Ended");
    if (PlayerController) {
        PlayerController->RecalculateInRangeEnemies();
        PlayerController->RecalculateInRangeLevers();
    }
    if (m_inputManager) m_inputManager->ToggleInput(true);
}
