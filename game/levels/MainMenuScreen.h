#pragma once
// The main menu's own buttons: settings opens and closes the settings panel (its close button
// and Escape close it too), quit asks the program to end. The level buttons are the level
// select's. The panel is authored hidden, so the settings screen on it is made (and loads the
// stored settings) only when the player first opens it.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/UIHandlers.h"

class MainMenuScreen : public engine::Component, public engine::ICancelHandler {
public:
    void OnSettingsButtonClicked();
    void OnCloseSettingsClicked();
    void OnQuitButtonClicked();
    // Escape closes the settings panel when it is open.
    bool OnCancel() override;

    engine::GameObject* SettingsPanel() const { return m_settingsPanel.get(); }

    template <class F>
    void Fields(F& f) {
        f("m_settingsButton", m_settingsButton);
        f("m_closeSettingsButton", m_closeSettingsButton);
        f("m_quitButton", m_quitButton);
        f("m_settingsPanel", m_settingsPanel);
    }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Ref<engine::Button> m_settingsButton;
    engine::Ref<engine::Button> m_closeSettingsButton;
    engine::Ref<engine::Button> m_quitButton;
    engine::Ref<engine::GameObject> m_settingsPanel;
};
