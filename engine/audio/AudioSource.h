#pragma once
// A positional sound source: plays its clip at its object's position, at its volume (kept
// within 0..1) times the gain of its mixer group. A disabled source is silent; with
// playOnAwake it starts again each time it is enabled.
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Component.h"

namespace engine {

class AudioSystem;

class AudioSource : public Component {
public:
    const AudioClipPtr& clip() const { return m_Clip; }
    void SetClip(AudioClipPtr clip);   // stops the source, like any change of clip
    float volume() const;
    void SetVolume(float volume);
    float pitch() const { return m_Pitch; }
    void SetPitch(float pitch);
    bool loop() const { return m_Loop; }
    void SetLoop(bool loop);
    bool playOnAwake() const { return m_PlayOnAwake; }
    void SetPlayOnAwake(bool play) { m_PlayOnAwake = play; }
    // False: heard at the listener without attenuation (music).
    bool spatial() const { return m_Spatial; }
    void SetSpatial(bool spatial);
    AudioMixerGroup* outputAudioMixerGroup() const { return m_OutputAudioMixerGroup.get(); }
    void SetOutputAudioMixerGroup(AudioMixerGroup* group) { m_OutputAudioMixerGroup = group; }

    // From the start of the clip. A source that is not active and enabled does not play (one
    // warning line).
    void Play();
    void Stop();
    bool isPlaying() const;

    // What the device is told each frame.
    float EffectiveGain() const;
    VoiceId voice() const { return m_voice; }   // 0 while disabled
    void PushToDevice(AudioDevice& device);

    template <class F>
    void Fields(F& f) {
        f("m_Clip", m_Clip);
        f("m_Volume", m_Volume);
        f("m_Pitch", m_Pitch);
        f("m_Loop", m_Loop);
        f("m_PlayOnAwake", m_PlayOnAwake);
        f("m_Spatial", m_Spatial);
        f("m_OutputAudioMixerGroup", m_OutputAudioMixerGroup);
    }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    AudioClipPtr m_Clip;
    float m_Volume = 1.0f;
    float m_Pitch = 1.0f;
    bool m_Loop = false;
    bool m_PlayOnAwake = true;
    bool m_Spatial = true;
    Ref<AudioMixerGroup> m_OutputAudioMixerGroup;

    AudioSystem* m_system = nullptr;   // set while enabled, with a voice
    VoiceId m_voice = 0;
};

}  // namespace engine
