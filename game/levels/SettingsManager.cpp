/*
 * Keeps the settings asset and the widgets of one screen in step: enabling copies the asset's
 * values into the widgets, and each widget change goes straight back into the asset. Awake and
 * OnDestroy pair the quit subscriptions, while OnEnable and OnDisable pair the widget listeners,
 * so a subscription added in one must be removed in the other. Whether the stored values were read
 * is not kept in the component but in a flag shared by the screens of one engine.
 */
#include "game/levels/SettingsManager.h"

#include "engine/core/Application.h"
#include "engine/core/Engine.h"

namespace {
struct LoadedSettings {
    bool loaded = false;
};
// Returns a reference into the per-engine service, so Awake and OnApplicationQuit can assign
// through it.
bool& Loaded() { return engine::Engine::Current().GetService<engine::PerEngine<LoadedSettings>>().value.loaded; }
using FloatHandler = engine::UIEvent<float>::Handler;
using BoolHandler = engine::UIEvent<bool>::Handler;
using QuitHandler = engine::Application::Handler;
}  // namespace

bool SettingsManager::HasLoadedSettings() { return Loaded(); }

void SettingsManager::Awake() {
    // Without an asset the flag stays untouched, so a later screen that has one still does the
    // first load.
    if (!m_gameSettings) return;
    if (!Loaded()) {
        m_gameSettings->SetStartingValues();
        Loaded() = true;
    }
    // One subscription per screen made; each saves the same settings.
    auto& application = engine::Application::Current();
    application.AddQuitting(QuitHandler::Bind<&SettingsManager::SaveOnQuit>(this));
    application.AddQuitting(QuitHandler::Bind<&SettingsManager::OnApplicationQuit>(this));
}

// The asset's save, run for this screen: the asset is not a component and outlives it.
void SettingsManager::SaveOnQuit() {
    if (m_gameSettings) m_gameSettings->SaveSettings();
}

// Clearing the flag makes the first screen of the next game in this engine load the stored values
// again.
void SettingsManager::OnApplicationQuit() { Loaded() = false; }

void SettingsManager::OnDestroy() {
    // The quit notification must not call a screen that is gone; the settings it would have
    // saved were saved when it was disabled.
    if (auto* application = engine::Engine::Current().FindService<engine::Application>()) {
        application->RemoveQuitting(QuitHandler::Bind<&SettingsManager::SaveOnQuit>(this));
        application->RemoveQuitting(QuitHandler::Bind<&SettingsManager::OnApplicationQuit>(this));
    }
}

void SettingsManager::SetSlidersInteractable(bool interactable) {
    // The mute toggle is left out on purpose: it has to stay usable so that the player can unmute.
    for (auto* slider : {m_masterVolumeSlider.get(), m_musicVolumeSlider.get(), m_sfxVolumeSlider.get()})
        if (slider) slider->SetInteractable(interactable);
}

void SettingsManager::OnEnable() {
    if (!m_gameSettings) return;
    // The widgets show the settings first; the handlers are bound after, so this does not
    // call them.
    if (m_masterVolumeSlider) m_masterVolumeSlider->SetValueWithoutNotify(m_gameSettings->MasterVolume());
    if (m_musicVolumeSlider) m_musicVolumeSlider->SetValueWithoutNotify(m_gameSettings->MusicVolume());
    if (m_sfxVolumeSlider) m_sfxVolumeSlider->SetValueWithoutNotify(m_gameSettings->SfxVolume());
    if (m_muteToggle) m_muteToggle->SetIsOnWithoutNotify(m_gameSettings->MuteVolume());
    SetSlidersInteractable(!m_gameSettings->MuteVolume());
    if (m_masterVolumeSlider) m_masterVolumeSlider->onValueChanged().AddListener(FloatHandler::Bind<&SettingsManager::OnMasterVolumeChanged>(this));
    if (m_musicVolumeSlider) m_musicVolumeSlider->onValueChanged().AddListener(FloatHandler::Bind<&SettingsManager::OnMusicVolumeChanged>(this));
    if (m_sfxVolumeSlider) m_sfxVolumeSlider->onValueChanged().AddListener(FloatHandler::Bind<&SettingsManager::OnSfxVolumeChanged>(this));
    if (m_muteToggle) m_muteToggle->onValueChanged().AddListener(BoolHandler::Bind<&SettingsManager::OnMuteVolumeChanged>(this));
}

// Handlers are not stored; each is bound again from the same method and object to name the
// listener to remove.
void SettingsManager::OnDisable() {
    if (m_masterVolumeSlider) m_masterVolumeSlider->onValueChanged().RemoveListener(FloatHandler::Bind<&SettingsManager::OnMasterVolumeChanged>(this));
    if (m_musicVolumeSlider) m_musicVolumeSlider->onValueChanged().RemoveListener(FloatHandler::Bind<&SettingsManager::OnMusicVolumeChanged>(this));
    if (m_sfxVolumeSlider) m_sfxVolumeSlider->onValueChanged().RemoveListener(FloatHandler::Bind<&SettingsManager::OnSfxVolumeChanged>(this));
    if (m_muteToggle) m_muteToggle->onValueChanged().RemoveListener(BoolHandler::Bind<&SettingsManager::OnMuteVolumeChanged>(this));
    if (m_gameSettings) m_gameSettings->SaveSettings();
}

// The three volume handlers use the asset unchecked, because OnEnable binds them only when there
// is one.
void SettingsManager::OnMasterVolumeChanged(float value) { m_gameSettings->SetMasterVolume(value); }
void SettingsManager::OnMusicVolumeChanged(float value) { m_gameSettings->SetMusicVolume(value); }
void SettingsManager::OnSfxVolumeChanged(float value) { m_gameSettings->SetSfxVolume(value); }

void SettingsManager::OnMuteVolumeChanged(bool value) {
    m_gameSettings->SetMuteVolume(value);
    SetSlidersInteractable(!value);
}
