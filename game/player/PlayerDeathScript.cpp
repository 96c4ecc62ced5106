/*
 * Answers the game-over event by asking for the scene that is already active, so the level starts
 * again.
 */
#include "game/player/PlayerDeathScript.h"

#include "engine/core/Engine.h"
#include "game/events/EventDispatcher.h"
#include "game/events/GameEvents.h"

using namespace Quenvale::Events;

namespace {
using GameOverHandler = EventDispatcher::Action<GameOverEvent>;
}

void PlayerDeathScript::OnEnable() {
    EventDispatcher::AddListener<GameOverEvent>(GameOverHandler::Bind<&PlayerDeathScript::OnPlayerDeath>(this));
}

void PlayerDeathScript::OnDisable() {
    // Binds the same method and object as OnEnable did, so that this names the listener added
    // there.
    EventDispatcher::RemoveListener<GameOverEvent>(GameOverHandler::Bind<&PlayerDeathScript::OnPlayerDeath>(this));
}

void PlayerDeathScript::OnPlayerDeath(const GameOverEvent&) {
    EventDispatcher::Dispatch(LoadSceneEvent(this, engine::Engine::Current().activeSceneBuildIndex()));
}
