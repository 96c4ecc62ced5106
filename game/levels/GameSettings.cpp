/*
 * Translates between linear volumes and mixer decibels, and carries the settings to and from the
 * preference store. Unmuted, the getters read the mixer; muted, they return m_master, m_music and
 * m_sfx, because the mixer then holds only silence. SetMuteVolume moves the volumes between the
 * two places, and m_mute decides which one counts.
 */
#include "game/levels/GameSettings.h"

#include "engine/prefs/PreferenceStore.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* kMasterParameter = "MasterVolume";
constexpr const char* kMusicParameter = "MusicVolume";
constexpr const char* kSfxParameter = "SFXVolume";

}  // namespace

// The lower bound keeps log10 away from zero, where it is minus infinity. Half volume, 0.5, gives
// about -6 dB.
float GameSettings::ToMixerLevel(float linear) { return 20.0f * std::log10(std::clamp(linear, 0.0001f, 1.0f)); }

// Inverse of ToMixerLevel within its clamped range: a volume set to 0 is stored as -80 dB and
// reads back as 0.0001, not 0.
float GameSettings::FromMixerLevel(float decibels) { return std::pow(10.0f, decibels / 20.0f); }

float GameSettings::Volume(const char* parameter, float remembered) const {
    if (m_mute) return remembered;
    float level = 0.0f;
    if (!m_audioMixer || !m_audioMixer->GetFloat(parameter, level)) return 1.0f;
    return FromMixerLevel(level);
}

void GameSettings::SetVolume(const char* parameter, float value) {
    if (m_audioMixer) m_audioMixer->SetFloat(parameter, ToMixerLevel(value));
}

float GameSettings::MasterVolume() const { return Volume(kMasterParameter, m_master); }
float GameSettings::MusicVolume() const { return Volume(kMusicParameter, m_music); }
float GameSettings::SfxVolume() const { return Volume(kSfxParameter, m_sfx); }
void GameSettings::SetMasterVolume(float value) { SetVolume(kMasterParameter, value); }
void GameSettings::SetMusicVolume(float value) { SetVolume(kMusicParameter, value); }
void GameSettings::SetSfxVolume(float value) { SetVolume(kSfxParameter, value); }

void GameSettings::SetMuteVolume(bool value) {
    if (value) {
        // Read while m_mute still holds its old value: muting twice keeps the first volumes.
        m_master = MasterVolume();
        m_music = MusicVolume();
        m_sfx = SfxVolume();
        for (const char* parameter : {kMasterParameter, kMusicParameter, kSfxParameter}) SetVolume(parameter, 0.0f);
    } else {
        SetMasterVolume(m_master);
        SetMusicVolume(m_music);
        SetSfxVolume(m_sfx);
    }
    // Changed last, since the getters used above choose their source by the old value.
    m_mute = value;
}

void GameSettings::SetStartingValues() {
    const auto& prefs = engine::PreferenceStore::Current();
    // m_masterVolume is the authored default and m_master the remembered volume; the other two
    // pairs follow the same naming.
    m_master = prefs.GetFloat("MasterVolume", m_masterVolume);
    m_music = prefs.GetFloat("MusicVolume", m_musicVolume);
    m_sfx = prefs.GetFloat("SfxVolume", m_sfxVolume);
    const bool mute = prefs.GetInt("Mute", 0) != 0;
    // The volumes go to the mixer before the mute, because SetMuteVolume(true) may read them back
    // from it to remember them. When mute is off, that call just writes the same volumes again.
    SetMasterVolume(m_master);
    SetMusicVolume(m_music);
    SetSfxVolume(m_sfx);
    SetMuteVolume(mute);
}

void GameSettings::SaveSettings() {
    auto& prefs = engine::PreferenceStore::Current();
    prefs.SetFloat("MasterVolume", MasterVolume());
    prefs.SetFloat("MusicVolume", MusicVolume());
    prefs.SetFloat("SfxVolume", SfxVolume());
    prefs.SetInt("Mute", m_mute ? 1 : 0);
    prefs.Save();
}
