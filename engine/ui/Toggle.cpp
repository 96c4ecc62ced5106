/*
 * Keeps the graphic in step with the on/off state and reports changes.
 */
#include "engine/ui/Toggle.h"

namespace engine {

void Toggle::Awake() {
    Selectable::Awake();
    ShowGraphic();
}

void Toggle::ShowGraphic() {
    if (m_Graphic) m_Graphic->SetActive(m_IsOn);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    m_IsOn = on;
    ShowGraphic();
}

void Toggle::SetIsOn(bool on) {
    if (on == m_IsOn) return;
    // State and graphic are already updated when listeners run, and Press sends the click after
    // them.
    SetIsOnWithoutNotify(on);
    m_onValueChanged.Invoke(on);
}

bool Toggle::Press() {
    if (!IsInteractable()) return false;
    SetIsOn(!m_IsOn);
    NotifyClick();
    return true;
}

}  // namespace engine
