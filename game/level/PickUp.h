#pragma once
// A tappable sign standing on a tile: tapped while the hero stands on its tile, it asks the
// in-level display to show its message (for its duration, or until dismissed). It is not
// used up.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/level/IInteractable.h"

#include <string>

class GridEntity;

class PickUp : public engine::Component, public IInteractable {
public:
    void Interact() override;

    const std::string& message() const { return m_message; }

    template <class F>
    void Fields(F& f) {
        f("m_showUntilPressed", m_showUntilPressed);
        f("m_duration", m_duration);
        f("m_message", m_message);
    }

protected:
    void Awake() override;

private:
    bool m_showUntilPressed = false;
    float m_duration = 1.0f;
    std::string m_message;
    engine::Ref<GridEntity> m_gridEntity;
};
