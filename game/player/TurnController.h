#pragma once
// The hero's ear for the turn protocol: every participant brackets its action with
// BeginTurnEvent and EndTurnEvent, and this hands both to the board, which keeps the open
// turns and the gate's "turn" hold (Board.h). A new hero starts a new play on the board.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <vector>

namespace Quenvale::Events {
class BeginTurnEvent;
class EndTurnEvent;
}

class TurnController : public engine::Component {
public:
    void OnBeginTurn(const Quenvale::Events::BeginTurnEvent& anEvent);
    void OnEndTurn(const Quenvale::Events::EndTurnEvent& anEvent);

    // Senders of turns begun and not yet ended, in arrival order; an absent sender is an empty
    // reference and counts like any other.
    const std::vector<engine::Ref<engine::Object>>& blockingObjects() const;
    bool HasOpenTurns() const;

    template <class F>
    void Fields(F&) {}

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};
