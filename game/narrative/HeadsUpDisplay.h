#pragma once
// The in-level screen overlay of one level scene: a menu button that slides three buttons out
// and back (settings, which shows the options panel and pauses the hero's input; restart;
// back to the main menu), the arrow and companion charge counters that the hero's code fills,
// a message box for messages from signs, and the companion tutorial panel. Escape works the
// menu from the keyboard: it closes an open message or the options panel, else opens or
// closes the menu (focusing its first button when it opens).
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIHandlers.h"
#include "game/levels/SceneReference.h"
#include "game/narrative/MessageBox.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Quenvale::Events {
class DisplayMessageEvent;
class ShowTutorialEvent;
}

enum class Counter : std::uint8_t;
enum class CounterPanel : std::uint8_t;

class HeadsUpDisplay : public engine::Component, public engine::ICancelHandler {
public:
    void SetCompanionChargesTextActive(bool active);
    void SetCompanionChargesText(const std::string& text);
    void SetArrowCounterTextActive(bool active);
    void SetArrowCounterText(const std::string& text);
    // The input manager the options panel pauses.

    void OnMenuButtonClicked();
    void OnSettingsButtonClicked();
    // The options panel's Done: closes it as the settings button would.
    void OnCloseSettingsClicked();
    void OnRestartButtonClicked();
    void OnBackToMainMenuButtonClicked();
    void OnDisplayMessage(const Quenvale::Events::DisplayMessageEvent& evt);
    // The board's arrow and charge counts: the counters follow them.
    void OnCounterChanged(Counter counter, std::int32_t count, CounterPanel panel);
    void OnShowTutorial(const Quenvale::Events::ShowTutorialEvent& evt);
    bool OnCancel() override;

    bool IsMenuOpen() const { return m_isMenuOpen; }
    engine::GameObject* OptionsPanel() const { return m_optionsPanel.get(); }
    MessageBox* Messages() const { return m_messageBox.get(); }
    MessageBox* TutorialPanel() const { return m_companionTutorialPanel.get(); }
    engine::GameObject* ArrowCounterPanel() const { return m_arrowCounterPanel.get(); }
    engine::GameObject* CompanionChargesPanel() const { return m_companionChargesPanel.get(); }
    engine::Text* ArrowCounterText() const { return m_arrowCounterText.get(); }
    engine::Text* CompanionChargesText() const { return m_companionChargesText.get(); }
    engine::Button* MenuButton() const { return m_menuButton.get(); }
    engine::Button* SettingsButton() const { return m_settingsButton.get(); }
    engine::Button* RestartButton() const { return m_restartButton.get(); }
    engine::Button* BackToMainMenuButton() const { return m_backToMainMenuButton.get(); }
    float MenuButtonXPosition() const { return m_menuButtonXPosition; }

    template <class F>
    void Fields(F& f) {
        f("m_menuButton", m_menuButton);
        f("m_settingsButton", m_settingsButton);
        f("m_restartButton", m_restartButton);
        f("m_backToMainMenuButton", m_backToMainMenuButton);
        f("m_optionsPanel", m_optionsPanel);
        f("m_closeSettingsButton", m_closeSettingsButton);
        f("m_messageBox", m_messageBox);
        f("m_arrowCounterPanel", m_arrowCounterPanel);
        f("m_companionChargesPanel", m_companionChargesPanel);
        f("m_companionTutorialPanel", m_companionTutorialPanel);
        f("m_companionChargesText", m_companionChargesText);
        f("m_arrowCounterText", m_arrowCounterText);
        f("m_mainMenuScene", m_mainMenuScene);
        f("m_buttonMoveSpeed", m_buttonMoveSpeed);
    }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Routine MoveButton(engine::Ref<engine::Button> button, float targetXPosition);
    static float XOf(const engine::Button* button);
    static void SetXOf(engine::Button* button, float x);
    static void Show(engine::Component* part, bool shown);

    engine::Ref<engine::Button> m_menuButton;
    engine::Ref<engine::Button> m_settingsButton;
    engine::Ref<engine::Button> m_restartButton;
    engine::Ref<engine::Button> m_backToMainMenuButton;
    engine::Ref<engine::GameObject> m_optionsPanel;
    engine::Ref<engine::Button> m_closeSettingsButton;   // the options panel's Done
    engine::Ref<MessageBox> m_messageBox;
    engine::Ref<engine::GameObject> m_arrowCounterPanel;
    engine::Ref<engine::GameObject> m_companionChargesPanel;
    engine::Ref<MessageBox> m_companionTutorialPanel;
    engine::Ref<engine::Text> m_companionChargesText;
    engine::Ref<engine::Text> m_arrowCounterText;
    Quenvale::Utility::SceneReference m_mainMenuScene;
    float m_buttonMoveSpeed = 1.0f;
    bool m_isMenuOpen = false;
    float m_menuButtonXPosition = 0.0f;
    float m_backButtonXPosition = 0.0f;
    float m_settingsButtonXPosition = 0.0f;
    float m_restartButtonXPosition = 0.0f;
    std::vector<engine::RoutineHandle> m_buttonSlides;
};
