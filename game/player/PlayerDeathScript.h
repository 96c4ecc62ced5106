#pragma once
// Reloads the level when the game is over.
#include "engine/core/Component.h"

namespace Quenvale::Events {
class GameOverEvent;
}

class PlayerDeathScript : public engine::Component {
public:
    void OnPlayerDeath(const Quenvale::Events::GameOverEvent& anEvent);

    template <class F>
    void Fields(F&) {}

protected:
    void OnEnable() override;
    void OnDisable() override;
};
