/*
 * Holds the state and look shared by the widgets, and passes clicks on to handlers on the same
 * object.
 */
#include "engine/ui/Selectable.h"

#include "engine/ui/UIHandlers.h"

namespace engine {

void Selectable::Awake() {
    if (!m_TargetGraphic) m_TargetGraphic = GetComponent<Image>();
}

void Selectable::OnDisable() {
    // Cleared here so that a widget disabled in mid-press does not come back looking pressed.
    m_pressed = false;
    m_hovered = false;
}

glm::vec4 Selectable::CurrentTint(bool focused) const {
    // The first match wins: disabled hides pressed, and pressed hides hovered or focused.
    if (!IsInteractable()) return m_DisabledColor;
    if (m_pressed) return m_PressedColor;
    if (m_hovered || focused) return m_HighlightedColor;
    return m_NormalColor;
}

void Selectable::NotifyClick() {
    for (auto& component : gameObject().components())
        if (auto* handler = dynamic_cast<IPointerClickHandler*>(component.get());
            handler && component->isActiveAndEnabled())
            handler->OnPointerClick();
}

}  // namespace engine
