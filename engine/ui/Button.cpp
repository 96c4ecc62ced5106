/*
 * Invokes the onClick listeners first, then the object's click handlers.
 */
#include "engine/ui/Button.h"

namespace engine {

bool Button::Press() {
    if (!IsInteractable()) return false;
    m_onClick.Invoke();
    NotifyClick();
    return true;
}

}  // namespace engine
