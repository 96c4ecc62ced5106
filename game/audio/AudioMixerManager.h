#pragma once
// Sets the mixer's three volume levels from linear volumes, for widgets bound in content.
#include "engine/audio/AudioMixer.h"
#include "engine/core/Object.h"

class AudioMixerManager : public engine::Object {
public:
    static constexpr const char* kResourcePath = "AudioMixerManager";

    // Loaded from kResourcePath on first use (and again once the loaded one is gone).
    static AudioMixerManager* Instance();

    // 20 × log10(aVolume) decibels, unclamped; the mixer itself keeps levels within
    // [-80, 20] dB, so a volume of 0 silences the group at -80 dB.
    void SetMasterVolume(float aVolume);
    void SetEffectsVolume(float aVolume);
    void SetMusicVolume(float aVolume);

    engine::AudioMixer* audioMixer() const { return m_audioMixer.get(); }

    template <class F>
    void Fields(F& f) {
        f("m_audioMixer", m_audioMixer);
    }

private:
    void Set(const char* parameter, float aVolume);

    engine::Ref<engine::AudioMixer> m_audioMixer;
};
