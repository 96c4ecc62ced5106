/*
 * Connects the menu's buttons and the cancel key to their actions for as long as the component is
 * enabled. Most actions finish within the click; the daily puzzle runs as a coroutine instead,
 * with m_makingDaily set from the click until a failure clears it. What OnEnable registers,
 * OnDisable has to take away again.
 */
#include "game/levels/MainMenuScreen.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/ui/UISystem.h"
#include "game/levels/DailyPuzzle.h"

namespace {
using Click = engine::UIEvent<>::Handler;
}

void MainMenuScreen::OnEnable() {
    if (m_settingsButton) m_settingsButton->onClick().AddListener(Click::Bind<&MainMenuScreen::OnSettingsButtonClicked>(this));
    if (m_closeSettingsButton) m_closeSettingsButton->onClick().AddListener(Click::Bind<&MainMenuScreen::OnCloseSettingsClicked>(this));
    if (m_quitButton) m_quitButton->onClick().AddListener(Click::Bind<&MainMenuScreen::OnQuitButtonClicked>(this));
    if (m_dailyButton) {
        m_dailyButton->onClick().AddListener(Click::Bind<&MainMenuScreen::OnDailyButtonClicked>(this));
        // A program that installs no maker has no puzzle to offer.
        m_dailyButton->gameObject().SetActive(DailyPuzzle::HasMaker());
    }
    engine::UISystem::Current().AddCancelHandler(*this, *this);
}

void MainMenuScreen::OnDisable() {
    if (m_settingsButton) m_settingsButton->onClick().RemoveListener(Click::Bind<&MainMenuScreen::OnSettingsButtonClicked>(this));
    if (m_closeSettingsButton) m_closeSettingsButton->onClick().RemoveListener(Click::Bind<&MainMenuScreen::OnCloseSettingsClicked>(this));
    if (m_quitButton) m_quitButton->onClick().RemoveListener(Click::Bind<&MainMenuScreen::OnQuitButtonClicked>(this));
    if (m_dailyButton) m_dailyButton->onClick().RemoveListener(Click::Bind<&MainMenuScreen::OnDailyButtonClicked>(this));
    // Looked up and tested, so that disabling also works when there is no UI system to be found.
    if (auto* ui = engine::Engine::Current().FindService<engine::UISystem>()) ui->RemoveCancelHandler(*this);
}

void MainMenuScreen::OnSettingsButtonClicked() {
    if (m_settingsPanel) m_settingsPanel->SetActive(!m_settingsPanel->activeSelf());
}

void MainMenuScreen::OnCloseSettingsClicked() {
    if (m_settingsPanel) m_settingsPanel->SetActive(false);
}

void MainMenuScreen::OnQuitButtonClicked() { engine::Application::Current().Quit(); }

void MainMenuScreen::OnDailyButtonClicked() {
    // Further clicks are dropped while a puzzle is being made. The flag is set before the
    // coroutine starts and stays set after a success, so a second click cannot start a second
    // puzzle.
    if (m_makingDaily) return;
    m_makingDaily = true;
    if (m_dailyMessage) m_dailyMessage->SetText("Making today's puzzle\u2026");
    StartCoroutine(MakeDaily());
}

engine::Routine MainMenuScreen::MakeDaily() {
    // Making it holds the frame: the message is drawn first.
    co_await engine::NextFrame{};
    // With a second wait, a whole frame lies between setting the text and the call that blocks,
    // wherever in its frame the click was handled.
    co_await engine::NextFrame{};
    if (engine::Status opened = DailyPuzzle::Open(); !opened) {
        engine::Log::Error("Daily puzzle: {}", opened.error().Message());
        if (m_dailyMessage) m_dailyMessage->SetText("Today's puzzle could not be made");
        m_makingDaily = false;   // the scene stays: it may be tried again
    }
}

// The result tells whether there was an open panel to close; with the panel hidden or not assigned
// nothing changes.
bool MainMenuScreen::OnCancel() {
    if (!m_settingsPanel || !m_settingsPanel->activeSelf()) return false;
    m_settingsPanel->SetActive(false);
    return true;
}
