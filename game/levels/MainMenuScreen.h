#pragma once
// The main menu's own buttons: settings opens and closes the settings panel (its close button
// and Escape close it too), quit asks the program to end. The level buttons are the level
// select's. The panel is authored hidden, so the settings screen on it is made (and loads the
// stored settings) only when the player first opens it. The daily button makes and opens the
// day's puzzle, saying so on the message line while it is made (a frame is drawn first).
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIHandlers.h"

class MainMenuScreen : public engine::Component, public engine::ICancelHandler {
public:
    void OnSettingsButtonClicked();
    void OnCloseSettingsClicked();
    void OnQuitButtonClicked();
    void OnDailyButtonClicked();
    // Escape closes the settings panel when it is open.
    bool OnCancel() override;

    engine::GameObject* SettingsPanel() const { return m_settingsPanel.get(); }

    template <class F>
    void Fields(F& f) {
        f("m_settingsButton", m_settingsButton);
        f("m_closeSettingsButton", m_closeSettingsButton);
        f("m_quitButton", m_quitButton);
        f("m_settingsPanel", m_settingsPanel);
        f("m_dailyButton", m_dailyButton);
        f("m_dailyMessage", m_dailyMessage);
    }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Ref<engine::Button> m_settingsButton;
    engine::Ref<engine::Button> m_closeSettingsButton;
    engine::Ref<engine::Button> m_quitButton;
    engine::Ref<engine::GameObject> m_settingsPanel;
    engine::Ref<engine::Button> m_dailyButton;
    engine::Ref<engine::Text> m_dailyMessage;
    bool m_makingDaily = false;

    engine::Routine MakeDaily();
};
