#pragma once
// Keeps input blocked while any turn participant acts. Every participant brackets its action
// with BeginTurnEvent and EndTurnEvent; when the last open turn ends, the hero's reach is
// searched again and input is made ready.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <vector>

namespace Quenvale::Events {
class BeginTurnEvent;
class EndTurnEvent;
}
class InputManager;
class PlayerController;

class TurnController : public engine::Component {
public:
    void OnBeginTurn(const Quenvale::Events::BeginTurnEvent& anEvent);
    void OnEndTurn(const Quenvale::Events::EndTurnEvent& anEvent);

    // Senders of turns begun and not yet ended, in arrival order; an absent sender is an empty
    // reference and counts like any other.
    const std::vector<engine::Ref<engine::Object>>& blockingObjects() const { return m_blockingObjects; }
    bool HasOpenTurns() const { return !m_blockingObjects.empty(); }

    template <class F>
    void Fields(F&) {}

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    std::vector<engine::Ref<engine::Object>> m_blockingObjects;
    engine::Ref<InputManager> m_inputManager;
    engine::Ref<::PlayerController> PlayerController;
};
