#pragma once
// The settings screen: three volume sliders and the mute toggle bound to a GameSettings asset.
// The stored settings are loaded once per run by the first settings screen; the screen saves
// them when it closes, and every screen made this run also saves them when the game quits.
// While muted the sliders cannot be moved.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "game/levels/GameSettings.h"

class SettingsManager : public engine::Component {
public:
    void OnMasterVolumeChanged(float value);
    void OnMusicVolumeChanged(float value);
    void OnSfxVolumeChanged(float value);
    void OnMuteVolumeChanged(bool value);

    // The settings were read once in the engine current on this thread (each engine reads them
    // once, and again after its game quits).
    static bool HasLoadedSettings();

    template <class F>
    void Fields(F& f) {
        f("m_gameSettings", m_gameSettings);
        f("m_masterVolumeSlider", m_masterVolumeSlider);
        f("m_musicVolumeSlider", m_musicVolumeSlider);
        f("m_sfxVolumeSlider", m_sfxVolumeSlider);
        f("m_muteToggle", m_muteToggle);
    }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void SetSlidersInteractable(bool interactable);
    void OnApplicationQuit();
    void SaveOnQuit();

    engine::Ref<GameSettings> m_gameSettings;
    engine::Ref<engine::Slider> m_masterVolumeSlider;
    engine::Ref<engine::Slider> m_musicVolumeSlider;
    engine::Ref<engine::Slider> m_sfxVolumeSlider;
    engine::Ref<engine::Toggle> m_muteToggle;
};
