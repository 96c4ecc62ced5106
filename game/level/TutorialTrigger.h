#pragma once
// Asks the in-level display to show the companion tutorial when the hero walks in: on his
// first entry only, unless authored to show on every entry.
#include "engine/core/Component.h"
#include "game/board/Position.h"

class TutorialTrigger : public engine::Component, public IPositionPart {
public:
    bool hasBeenTriggered() const { return m_hasBeenTriggered; }

    void CapturePart(PositionWriter& out) const override { out.Bool(m_hasBeenTriggered); }
    bool RestorePart(PositionReader& in) override {
        m_hasBeenTriggered = in.Bool();
        return true;
    }

    template <class F>
    void Fields(F& f) {
        f("m_showOnce", m_showOnce);
        f("m_showUntilPressed", m_showUntilPressed);
        f("m_duration", m_duration);
    }

protected:
    void OnTriggerEnter(engine::Collider& other) override;

private:
    bool m_showOnce = true;
    bool m_showUntilPressed = false;
    float m_duration = 5.0f;
    bool m_hasBeenTriggered = false;
};
