/*
 * Passes the sender of each turn event on to the current board and holds no turn state itself, so
 * its queries read the board directly. It hears events only between OnEnable and OnDisable.
 */
#include "game/player/TurnController.h"

#include "game/board/Board.h"
#include "game/events/EventDispatcher.h"
#include "game/events/GameEvents.h"

using namespace Quenvale::Events;

// Done in Awake rather than OnEnable, so switching the component off and on again does not start a
// new play.
void TurnController::Awake() { Board::Current().BeginPlay(); }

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

void TurnController::OnBeginTurn(const BeginTurnEvent& anEvent) { Board::Current().BeginTurn(anEvent.Sender()); }

void TurnController::OnEndTurn(const EndTurnEvent& anEvent) { Board::Current().EndTurn(anEvent.Sender()); }

// A reference to the board's own list, so its contents can change when a turn begins or ends.
const std::vector<engine::Ref<engine::Object>>& TurnController::blockingObjects() const {
    return Board::Current().OpenTurns();
}

bool TurnController::HasOpenTurns() const { return Board::Current().HasOpenTurns(); }
