#pragma once
// The four user settings: master, music and effects volume (linear 0..1 for the user, decibels
// in the mixer) and mute. The mixer holds the volumes in force; the asset remembers the
// volumes to bring back when mute is switched off, and loads and saves all four in the
// preference store.
#include "engine/audio/AudioMixer.h"
#include "engine/core/Object.h"

class GameSettings : public engine::Object {
public:
    // 20 × log10(v), with v kept within [0.0001, 1]: 1 gives 0 dB, 0 gives -80 dB.
    static float ToMixerLevel(float linear);
    static float FromMixerLevel(float decibels);

    // Setting writes the mixer only. Reading gives the remembered volume while muted, else the
    // mixer's level as a linear volume (1 when the mixer lacks the parameter).
    float MasterVolume() const;
    void SetMasterVolume(float value);
    float MusicVolume() const;
    void SetMusicVolume(float value);
    float SfxVolume() const;
    void SetSfxVolume(float value);

    bool MuteVolume() const { return m_mute; }
    // On: remembers the volumes in force (a second mute keeps the first ones) and silences the
    // mixer. Off: puts the remembered volumes back.
    void SetMuteVolume(bool value);

    // Loads the stored settings (authored defaults where none are stored) and applies them.
    void SetStartingValues();
    // Stores the settings; while muted, the volumes from before the mute.
    void SaveSettings();

    engine::AudioMixer* audioMixer() const { return m_audioMixer.get(); }
    void SetAudioMixer(engine::AudioMixer* mixer) { m_audioMixer = mixer; }

    template <class F>
    void Fields(F& f) {
        f("m_audioMixer", m_audioMixer);
        f("m_masterVolume", m_masterVolume);
        f("m_musicVolume", m_musicVolume);
        f("m_sfxVolume", m_sfxVolume);
    }

private:
    float Volume(const char* parameter, float remembered) const;
    void SetVolume(const char* parameter, float value);

    engine::Ref<engine::AudioMixer> m_audioMixer;
    float m_masterVolume = 1.0f;
    float m_musicVolume = 1.0f;
    float m_sfxVolume = 1.0f;
    float m_master = 0.0f;
    float m_music = 0.0f;
    float m_sfx = 0.0f;
    bool m_mute = false;
};
