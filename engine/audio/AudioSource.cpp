/*
 * Mirrors a source's settings into a device voice that exists while the source is enabled. Setters
 * store their value and forward it when m_system is set; OnEnable sends the stored values to a
 * fresh voice, so changes made while disabled still count.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"

#include <algorithm>

namespace engine {

// Clamped on reading too, because Fields exposes m_Volume directly and a value can arrive without
// SetVolume.
float AudioSource::volume() const { return std::clamp(m_Volume, 0.0f, 1.0f); }

void AudioSource::SetVolume(float volume) {
    m_Volume = std::clamp(volume, 0.0f, 1.0f);
    if (m_system) m_system->device().SetGain(m_voice, EffectiveGain());
}

void AudioSource::SetClip(AudioClipPtr clip) {
    m_Clip = std::move(clip);
    if (m_system) m_system->device().SetClip(m_voice, m_Clip);
}

void AudioSource::SetPitch(float pitch) {
    m_Pitch = pitch;
    if (m_system) m_system->device().SetPitch(m_voice, m_Pitch);
}

void AudioSource::SetLoop(bool loop) {
    m_Loop = loop;
    if (m_system) m_system->device().SetLoop(m_voice, m_Loop);
}

void AudioSource::SetSpatial(bool spatial) {
    m_Spatial = spatial;
    if (m_system) m_system->device().SetSpatial(m_voice, m_Spatial);
}

float AudioSource::EffectiveGain() const { return volume() * AudioMixer::Gain(m_OutputAudioMixerGroup.get()); }

void AudioSource::PushToDevice(AudioDevice& device) {
    device.SetPosition(m_voice, transform().position());
    device.SetGain(m_voice, EffectiveGain());
}

void AudioSource::Play() {
    if (!m_system) {
        Log::Warning("Can not play a disabled audio source ({})", name());
        return;
    }
    // Position and gain go first, so the sound does not start with those of an earlier frame.
    PushToDevice(m_system->device());
    m_system->device().Play(m_voice);
}

void AudioSource::Stop() {
    if (m_system) m_system->device().Stop(m_voice);
}

bool AudioSource::isPlaying() const { return m_system && m_system->device().IsPlaying(m_voice); }

void AudioSource::OnEnable() {
    m_system = &AudioSystem::Current();
    AudioDevice& device = m_system->device();
    m_voice = device.CreateVoice();
    device.SetClip(m_voice, m_Clip);
    device.SetPitch(m_voice, m_Pitch);
    device.SetLoop(m_voice, m_Loop);
    device.SetSpatial(m_voice, m_Spatial);
    PushToDevice(device);
    m_system->Add(*this);
    // Playing comes last: setting a clip stops the voice, so an earlier start would be undone.
    if (m_PlayOnAwake) Play();
}

void AudioSource::OnDisable() {
    if (!m_system) return;
    m_system->Remove(*this);
    // The device is reached through m_system, so the voice goes before the pointer is cleared.
    m_system->device().DestroyVoice(m_voice);
    m_system = nullptr;
    m_voice = 0;
}

}  // namespace engine
