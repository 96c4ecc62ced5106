#pragma once
// The in-level screen overlay of one level scene: a menu button that slides three buttons out
// and back (settings, which shows the options panel and pauses the hero's input; restart;
// back to the main menu), the arrow and companion charge counters that the hero's code fills,
// a message box for messages from signs, and the companion tutorial panel. Escape works the
// menu from the keyboard: it closes an open message or the options panel, else opens or
// closes the menu (focusing its first button when it opens). A hint on how to move shows under
// the top row of buttons when the level opens and goes once the hero has made his first moves.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIHandlers.h"
#include "game/board/Position.h"
#include "game/levels/SceneReference.h"
#include "game/narrative/MessageBox.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Quenvale::Events {
class DisplayMessageEvent;
class ShowTutorialEvent;
}

enum class Counter : std::uint8_t;
enum class CounterPanel : std::uint8_t;

class HeadsUpDisplay : public engine::Component, public engine::ICancelHandler, public IPositionPart {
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
    engine::GameObject* MoveHint() const { return m_moveHint.get(); }
    // Moves the hero makes before the move hint goes.
    static constexpr int kMoveHintMoves = 2;
    engine::Text* ArrowCounterText() const { return m_arrowCounterText.get(); }
    engine::Text* CompanionChargesText() const { return m_companionChargesText.get(); }
    engine::Button* MenuButton() const { return m_menuButton.get(); }
    engine::Button* SettingsButton() const { return m_settingsButton.get(); }
    engine::Button* RestartButton() const { return m_restartButton.get(); }
    engine::Button* BackToMainMenuButton() const { return m_backToMainMenuButton.get(); }
    float MenuButtonXPosition() const { return m_menuButtonXPosition; }
    // Where the display lies over the board on a screen of that size (pixels): the menu with
    // its three buttons at their slid-out places, open or not; the counters, the message and the
    // tutorial while shown. The counters count as shown always: the board does not jump when
    // the first arrow is picked up. The options panel is modal and not counted.
    void AppendFurnitureRects(glm::vec2 screen, std::vector<engine::ScreenRect>& out) const;

    // Whether the move hint shows and the moves counted toward its going, put back with a
    // position but not part of its value: the hint is furniture the camera frames the board
    // around, so a tap through the screen lands where it would have after the same moves.
    bool TakesPart() const override { return static_cast<bool>(m_moveHint); }
    void CapturePart(PositionWriter& out) const override;
    bool RestorePart(PositionReader& in) override;
    void FinishRestore() override;
    // After the hero has found his tile (a restore is no move of his), before the camera frames.
    int FinishOrder() const override { return 1; }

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
        f("m_moveHint", m_moveHint);
    }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

private:
    engine::Routine MoveButton(engine::Ref<engine::Button> button, float targetXPosition);
    static float XOf(const engine::Button* button);
    static void SetXOf(engine::Button* button, float x);
    static void Show(engine::Component* part, bool shown);
    // The move hint's place on that screen, beside the menu and counters given; *inRow tells
    // whether it sits in their row, *rowShift how far across from its authored x it sits there
    // (canvas units).
    std::optional<engine::ScreenRect> MoveHintRect(glm::vec2 screen, const std::optional<engine::ScreenRect>& menu,
                                                   const std::optional<engine::ScreenRect>& counters, bool* inRow = nullptr,
                                                   float* rowShift = nullptr) const;
    float MoveHintRowY() const;   // anchored y level with the menu button
    // The menu with its slid-out buttons and the two counters, on that screen.
    void RowRects(glm::vec2 screen, std::optional<engine::ScreenRect>& menu, std::optional<engine::ScreenRect>& counters) const;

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
    engine::Ref<engine::GameObject> m_moveHint;
    engine::Ref<engine::GameObject> m_hero;        // watched while the move hint shows
    engine::Ref<engine::GameObject> m_heroTile;
    int m_heroMoves = 0;
    struct {
        bool shown = false;
        int moves = 0;
    } m_restoredHint;
    float m_moveHintX = 0.0f;    // authored: under the row of buttons
    float m_moveHintY = 0.0f;
};
