#pragma once
// The base of the widgets the player works: buttons, toggles and sliders. It has the
// interactable flag and the look of its target graphic (the image on its object unless one is
// named) in each state: normal, highlighted (hovered or focused by the keyboard), pressed, and
// disabled. A widget that is not interactable still shields what lies under it from touches,
// but does nothing. The UI system drives the pointer and focus callbacks below.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace engine {

enum class UINavigation { Up, Down, Left, Right };

class Selectable : public Component {
public:
    bool interactable() const { return m_Interactable; }
    void SetInteractable(bool on) { m_Interactable = on; }
    // Interactable, enabled and on an active object.
    bool IsInteractable() const { return m_Interactable && isActiveAndEnabled(); }
    Image* targetGraphic() const { return m_TargetGraphic.get(); }

    bool isPressed() const { return m_pressed; }
    bool isHovered() const { return m_hovered; }
    // The tint its look calls for now (also the one applied to the target graphic).
    glm::vec4 CurrentTint(bool focused) const;

    // Pointer and keyboard callbacks, called by the UI system on an interactable widget.
    virtual void OnPointerDown(glm::vec2 /*pixel*/) {}
    virtual void OnDrag(glm::vec2 /*pixel*/) {}
    // `inside`: released over the widget, which presses it.
    virtual void OnPointerUp(glm::vec2 /*pixel*/, bool inside) {
        if (inside) Press();
    }
    // Enter or Space while focused: a press.
    virtual void OnSubmit() { Press(); }
    // What a click does (a button clicks, a toggle flips): false, changing nothing, when the
    // widget is not interactable or a click means nothing to it.
    virtual bool Press() { return false; }
    // Left or right while focused; true when the widget used it (a slider steps), false to let
    // focus move on.
    virtual bool OnMove(UINavigation /*direction*/) { return false; }

    template <class F>
    void Fields(F& f) {
        f("m_Interactable", m_Interactable);
        f("m_TargetGraphic", m_TargetGraphic);
        f("m_NormalColor", m_NormalColor);
        f("m_HighlightedColor", m_HighlightedColor);
        f("m_PressedColor", m_PressedColor);
        f("m_DisabledColor", m_DisabledColor);
    }

protected:
    void Awake() override;
    void OnDisable() override;
    // Tells the components on this object that implement IPointerClickHandler.
    void NotifyClick();

private:
    friend class UISystem;
    bool m_Interactable = true;
    Ref<Image> m_TargetGraphic;
    glm::vec4 m_NormalColor{1.0f};
    glm::vec4 m_HighlightedColor{1.15f, 1.15f, 1.15f, 1.0f};
    glm::vec4 m_PressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    glm::vec4 m_DisabledColor{0.6f, 0.6f, 0.6f, 0.55f};
    bool m_pressed = false;
    bool m_hovered = false;
};

}  // namespace engine
