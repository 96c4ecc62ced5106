#pragma once
// A widget that does something when clicked: a tap that goes down and comes up on it, or Enter
// or Space while it has the keyboard focus. Nothing happens while it is not interactable.
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class Button : public Selectable {
public:
    UIEvent<>& onClick() { return m_onClick; }
    // Clicks it as the player would: false, changing nothing, when it is not interactable.
    bool Press() override;

    template <class F>
    void Fields(F& f) {
        Selectable::Fields(f);
    }

private:
    UIEvent<> m_onClick;
};

}  // namespace engine
