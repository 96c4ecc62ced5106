#pragma once
// An on/off switch: a click flips it and tells onValueChanged the new state. Its graphic (a
// check mark object) is shown exactly while it is on.
#include "engine/core/GameObject.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class Toggle : public Selectable {
public:
    bool isOn() const { return m_IsOn; }
    // Notifies only when the state changes.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    UIEvent<bool>& onValueChanged() { return m_onValueChanged; }
    // Flips it as a click would: false, changing nothing, when it is not interactable.
    bool Press() override;

    template <class F>
    void Fields(F& f) {
        Selectable::Fields(f);
        f("m_IsOn", m_IsOn);
        f("m_Graphic", m_Graphic);
    }

protected:
    void Awake() override;

private:
    void ShowGraphic();

    bool m_IsOn = false;
    Ref<GameObject> m_Graphic;
    UIEvent<bool> m_onValueChanged;
};

}  // namespace engine
