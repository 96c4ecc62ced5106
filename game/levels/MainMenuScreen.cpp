#include "game/levels/MainMenuScreen.h"

#include "engine/core/Application.h"
#include "engine/ui/UISystem.h"

namespace {
using Click = engine::UIEvent<>::Handler;
}

void MainMenuScreen::OnEnable() {
    if (m_settingsButton) m_settingsButton->onClick().AddListener(Click::Bind<&MainMenuScreen::OnSettingsButtonClicked>(this));
    if (m_closeSettingsButton) m_closeSettingsButton->onClick().AddListener(Click::Bind<&MainMenuScreen::OnCloseSettingsClicked>(this));
    if (m_quitButton) m_quitButton->onClick().AddListener(Click::Bind<&MainMenuScreen::OnQuitButtonClicked>(this));
    engine::UISystem::Current().AddCancelHandler(*this, *this);
}

void MainMenuScreen::OnDisable() {
    if (m_settingsButton) m_settingsButton->onClick().RemoveListener(Click::Bind<&MainMenuScreen::OnSettingsButtonClicked>(this));
    if (m_closeSettingsButton) m_closeSettingsButton->onClick().RemoveListener(Click::Bind<&MainMenuScreen::OnCloseSettingsClicked>(this));
    if (m_quitButton) m_quitButton->onClick().RemoveListener(Click::Bind<&MainMenuScreen::OnQuitButtonClicked>(this));
    if (auto* ui = engine::Engine::Current().FindService<engine::UISystem>()) ui->RemoveCancelHandler(*this);
}

void MainMenuScreen::OnSettingsButtonClicked() {
    if (m_settingsPanel) m_settingsPanel->SetActive(!m_settingsPanel->activeSelf());
}

void MainMenuScreen::OnCloseSettingsClicked() {
    if (m_settingsPanel) m_settingsPanel->SetActive(false);
}

void MainMenuScreen::OnQuitButtonClicked() { engine::Application::Current().Quit(); }

bool MainMenuScreen::OnCancel() {
    if (!m_settingsPanel || !m_settingsPanel->activeSelf()) return false;
    m_settingsPanel->SetActive(false);
    return true;
}
