#include "game/narrative/HeadsUpDisplay.h"

#include "engine/core/Engine.h"
#include "engine/core/Find.h"
#include "engine/time/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "game/board/Board.h"
#include "game/events/EventDispatcher.h"
#include "game/events/GameEvents.h"
#include "game/narrative/MessageBox.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <string>

using namespace Quenvale::Events;

namespace {
using Click = engine::UIEvent<>::Handler;
using CounterHandler = BoardSignal<Counter, std::int32_t, CounterPanel>::Observer;
// A sliding button counts as arrived this close to its target (canvas units).
constexpr float kArrivedDistance = 10.0f;
}  // namespace

float HeadsUpDisplay::XOf(const engine::Button* button) {
    auto* rect = button ? button->GetComponent<engine::RectTransform>() : nullptr;
    return rect ? rect->anchoredPosition().x : 0.0f;
}

void HeadsUpDisplay::SetXOf(engine::Button* button, float x) {
    if (auto* rect = button ? button->GetComponent<engine::RectTransform>() : nullptr)
        rect->SetAnchoredPosition({x, rect->anchoredPosition().y});
}

void HeadsUpDisplay::Show(engine::Component* part, bool shown) {
    if (part) part->gameObject().SetActive(shown);
}

void HeadsUpDisplay::Awake() {
    for (engine::Button* button : {m_settingsButton.get(), m_restartButton.get(), m_backToMainMenuButton.get()}) Show(button, false);
    m_menuButtonXPosition = XOf(m_menuButton.get());
    m_backButtonXPosition = XOf(m_backToMainMenuButton.get());
    m_settingsButtonXPosition = XOf(m_settingsButton.get());
    m_restartButtonXPosition = XOf(m_restartButton.get());
    // Stacked, hidden, under the menu button.
    for (engine::Button* button : {m_backToMainMenuButton.get(), m_settingsButton.get(), m_restartButton.get()})
        SetXOf(button, m_menuButtonXPosition);
}

void HeadsUpDisplay::OnEnable() {
    if (m_menuButton) m_menuButton->onClick().AddListener(Click::Bind<&HeadsUpDisplay::OnMenuButtonClicked>(this));
    if (m_settingsButton) m_settingsButton->onClick().AddListener(Click::Bind<&HeadsUpDisplay::OnSettingsButtonClicked>(this));
    if (m_closeSettingsButton) m_closeSettingsButton->onClick().AddListener(Click::Bind<&HeadsUpDisplay::OnCloseSettingsClicked>(this));
    if (m_restartButton) m_restartButton->onClick().AddListener(Click::Bind<&HeadsUpDisplay::OnRestartButtonClicked>(this));
    if (m_backToMainMenuButton)
        m_backToMainMenuButton->onClick().AddListener(Click::Bind<&HeadsUpDisplay::OnBackToMainMenuButtonClicked>(this));
    EventDispatcher::AddListener<DisplayMessageEvent>(EventDispatcher::Action<DisplayMessageEvent>::Bind<&HeadsUpDisplay::OnDisplayMessage>(this));
    EventDispatcher::AddListener<ShowTutorialEvent>(EventDispatcher::Action<ShowTutorialEvent>::Bind<&HeadsUpDisplay::OnShowTutorial>(this));
    engine::UISystem::Current().AddCancelHandler(*this, *this);
    // The hero may have been equipped before this display was made.
    Board& board = Board::Current();
    for (Counter counter : {Counter::Arrows, Counter::Charges}) {
        const Board::CounterView& view = board.CounterState(counter);
        if (view.shown) OnCounterChanged(counter, 0, *view.shown ? CounterPanel::Show : CounterPanel::Hide);
        if (view.count) OnCounterChanged(counter, *view.count, CounterPanel::Keep);
    }
    board.CounterChanged.Add(CounterHandler::Bind<&HeadsUpDisplay::OnCounterChanged>(this));
}

void HeadsUpDisplay::OnDisable() {
    if (m_menuButton) m_menuButton->onClick().RemoveListener(Click::Bind<&HeadsUpDisplay::OnMenuButtonClicked>(this));
    if (m_settingsButton) m_settingsButton->onClick().RemoveListener(Click::Bind<&HeadsUpDisplay::OnSettingsButtonClicked>(this));
    if (m_closeSettingsButton) m_closeSettingsButton->onClick().RemoveListener(Click::Bind<&HeadsUpDisplay::OnCloseSettingsClicked>(this));
    if (m_restartButton) m_restartButton->onClick().RemoveListener(Click::Bind<&HeadsUpDisplay::OnRestartButtonClicked>(this));
    if (m_backToMainMenuButton)
        m_backToMainMenuButton->onClick().RemoveListener(Click::Bind<&HeadsUpDisplay::OnBackToMainMenuButtonClicked>(this));
    EventDispatcher::RemoveListener<DisplayMessageEvent>(EventDispatcher::Action<DisplayMessageEvent>::Bind<&HeadsUpDisplay::OnDisplayMessage>(this));
    EventDispatcher::RemoveListener<ShowTutorialEvent>(EventDispatcher::Action<ShowTutorialEvent>::Bind<&HeadsUpDisplay::OnShowTutorial>(this));
    if (auto* ui = engine::Engine::Current().FindService<engine::UISystem>()) ui->RemoveCancelHandler(*this);
    Board::Current().CounterChanged.Remove(CounterHandler::Bind<&HeadsUpDisplay::OnCounterChanged>(this));
}

void HeadsUpDisplay::OnCounterChanged(Counter counter, std::int32_t count, CounterPanel panel) {
    const bool arrows = counter == Counter::Arrows;
    if (panel != CounterPanel::Keep) {
        if (arrows) SetArrowCounterTextActive(panel == CounterPanel::Show);
        else SetCompanionChargesTextActive(panel == CounterPanel::Show);
    }
    if (panel == CounterPanel::Hide) return;
    if (arrows) SetArrowCounterText(std::to_string(count));
    else SetCompanionChargesText(fmt::format("Charges: {}", count));
}

void HeadsUpDisplay::SetCompanionChargesTextActive(bool active) {
    if (m_companionChargesPanel) m_companionChargesPanel->SetActive(active);
}

void HeadsUpDisplay::SetCompanionChargesText(const std::string& text) {
    if (m_companionChargesText) m_companionChargesText->SetText(text);
}

void HeadsUpDisplay::SetArrowCounterTextActive(bool active) {
    if (m_arrowCounterPanel) m_arrowCounterPanel->SetActive(active);
}

void HeadsUpDisplay::SetArrowCounterText(const std::string& text) {
    if (m_arrowCounterText) m_arrowCounterText->SetText(text);
}

void HeadsUpDisplay::OnMenuButtonClicked() {
    const bool wasOpen = m_isMenuOpen;
    m_isMenuOpen = !m_isMenuOpen;
    for (engine::RoutineHandle slide : m_buttonSlides) StopCoroutine(slide);
    m_buttonSlides.clear();
    const std::pair<engine::Button*, float> slides[] = {
        {m_settingsButton.get(), wasOpen ? m_menuButtonXPosition : m_settingsButtonXPosition},
        {m_restartButton.get(), wasOpen ? m_menuButtonXPosition : m_restartButtonXPosition},
        {m_backToMainMenuButton.get(), wasOpen ? m_menuButtonXPosition : m_backButtonXPosition},
    };
    for (auto [button, target] : slides)
        if (button) m_buttonSlides.push_back(StartCoroutine(MoveButton(button, target)));
}

engine::Routine HeadsUpDisplay::MoveButton(engine::Ref<engine::Button> button, float targetXPosition) {
    if (m_menuButton && button) button->gameObject().SetActive(true);
    for (;;) {
        if (!button) co_return;
        const float x = XOf(button.get());
        if (std::abs(x - targetXPosition) < kArrivedDistance) {
            if (!m_isMenuOpen) button->gameObject().SetActive(false);
            co_return;
        }
        SetXOf(button.get(), x + (targetXPosition - x) * std::clamp(m_buttonMoveSpeed * engine::Time::deltaTime(), 0.0f, 1.0f));
        co_await engine::NextFrame{};
    }
}

void HeadsUpDisplay::OnSettingsButtonClicked() {
    if (!m_optionsPanel) return;
    m_optionsPanel->SetActive(!m_optionsPanel->activeSelf());
    const bool hidden = !m_optionsPanel->activeSelf();
    for (engine::Button* button : {m_restartButton.get(), m_backToMainMenuButton.get(), m_menuButton.get()})
        if (button) button->SetInteractable(hidden);
    // The panel gives back only its own hold: a turn under way stays closed to input.
    InputGate& gate = Board::Current().Gate();
    if (hidden) gate.Release(InputHold::Menu, this);
    else gate.HoldOnce(InputHold::Menu, this);
}

void HeadsUpDisplay::OnCloseSettingsClicked() {
    if (m_optionsPanel && m_optionsPanel->activeSelf()) OnSettingsButtonClicked();
}

void HeadsUpDisplay::OnRestartButtonClicked() {
    EventDispatcher::Dispatch(LoadSceneEvent(this, engine::Engine::Current().activeSceneBuildIndex()));
}

void HeadsUpDisplay::OnBackToMainMenuButtonClicked() {
    EventDispatcher::Dispatch(LoadSceneEvent(this, m_mainMenuScene));
    EventDispatcher::Dispatch(ExitToMainEvent(this));
}

void HeadsUpDisplay::OnDisplayMessage(const DisplayMessageEvent& evt) {
    if (!m_messageBox) return;
    m_messageBox->gameObject().SetActive(true);
    m_messageBox->SetMessageText(evt.Message());
    m_messageBox->SetMessageDuration(evt.Time());
}

void HeadsUpDisplay::OnShowTutorial(const ShowTutorialEvent& evt) {
    if (!m_companionTutorialPanel) return;
    m_companionTutorialPanel->gameObject().SetActive(true);
    m_companionTutorialPanel->SetMessageText("");
    m_companionTutorialPanel->SetMessageDuration(evt.Duration());
}

bool HeadsUpDisplay::OnCancel() {
    engine::UISystem& ui = engine::UISystem::Current();
    for (MessageBox* box : {m_messageBox.get(), m_companionTutorialPanel.get()})
        if (box && box->gameObject().activeInHierarchy()) {
            box->OnCloseButtonClicked();
            return true;
        }
    if (m_optionsPanel && m_optionsPanel->activeSelf()) {
        OnSettingsButtonClicked();
        ui.SetFocus(m_settingsButton.get());
        return true;
    }
    OnMenuButtonClicked();
    // Keyboard players land on the first of the buttons that slide out; closing hands the
    // arrows back to the hero.
    if (m_isMenuOpen) ui.SetFocus(m_settingsButton.get());
    else ui.SetFocus(nullptr);
    return true;
}
