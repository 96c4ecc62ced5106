#pragma once
// The in-level display. What the hero needs of it: the arrow and charge counters (shown,
// hidden, their texts) and the input manager it pauses. Panels, menu and messages come with
// the display itself.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/input/InputManager.h"

#include <string>

class HeadsUpDisplay : public engine::Component {
public:
    void SetInputManagerReference(InputManager* inputManager) { m_InputManager = inputManager; }
    void SetCompanionChargesTextActive(bool active) { m_CompanionChargesActive = active; }
    void SetCompanionChargesText(std::string text) { m_CompanionChargesText = std::move(text); }
    void SetArrowCounterTextActive(bool active) { m_ArrowCounterActive = active; }
    void SetArrowCounterText(std::string text) { m_ArrowCounterText = std::move(text); }

    InputManager* InputManagerReference() const { return m_InputManager.get(); }
    bool CompanionChargesTextActive() const { return m_CompanionChargesActive; }
    const std::string& CompanionChargesText() const { return m_CompanionChargesText; }
    bool ArrowCounterTextActive() const { return m_ArrowCounterActive; }
    const std::string& ArrowCounterText() const { return m_ArrowCounterText; }

    template <class F>
    void Fields(F&) {}

private:
    engine::Ref<InputManager> m_InputManager;
    bool m_CompanionChargesActive = false;
    std::string m_CompanionChargesText;
    bool m_ArrowCounterActive = false;
    std::string m_ArrowCounterText;
};
