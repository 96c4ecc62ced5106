/*
 * Passes linear volumes to the mixer as decibel levels, one named mixer parameter per public
 * setter. The manager is loaded once per engine and does nothing while it has no mixer.
 */
#include "game/audio/AudioMixerManager.h"

#include "engine/content/Resources.h"

#include <cmath>

AudioMixerManager* AudioMixerManager::Instance() {
    // One per engine: each engine loads its own.
    auto& instance = engine::Engine::Current().GetService<engine::PerEngine<engine::Ref<AudioMixerManager>>>().value;
    if (!instance) instance = engine::Resources::Load<AudioMixerManager>(kResourcePath);
    return instance.get();
}

void AudioMixerManager::Set(const char* parameter, float aVolume) {
    // For example, 1 gives 0 dB, 0.5 about -6 dB and 0.1 gives -20 dB.
    if (m_audioMixer) m_audioMixer->SetFloat(parameter, 20.0f * std::log10(aVolume));
}

void AudioMixerManager::SetMasterVolume(float aVolume) { Set("MasterVolume", aVolume); }
void AudioMixerManager::SetEffectsVolume(float aVolume) { Set("SFXVolume", aVolume); }
void AudioMixerManager::SetMusicVolume(float aVolume) { Set("MusicVolume", aVolume); }
