#pragma once
// A device that plays nothing but keeps time: a voice plays for its clip's length divided by
// its pitch, then stops (or wraps, when looping). Used headless and in tests, which can read
// back what a real device would have been told.
#include "engine/audio/AudioDevice.h"

#include <map>

namespace engine {

class NullAudioDevice final : public AudioDevice {
public:
    struct Voice {
        AudioClipPtr clip;
        float gain = 1.0f;
        float pitch = 1.0f;
        bool loop = false;
        bool spatial = true;
        bool playing = false;
        glm::vec3 position{0.0f};
        float time = 0.0f;   // seconds into the clip
    };

    std::string_view Name() const override { return "null"; }
    VoiceId CreateVoice() override;
    void DestroyVoice(VoiceId voice) override { m_voices.erase(voice); }
    void SetClip(VoiceId voice, AudioClipPtr clip) override;
    void SetGain(VoiceId voice, float gain) override;
    void SetPitch(VoiceId voice, float pitch) override;
    void SetLoop(VoiceId voice, bool loop) override;
    void SetPosition(VoiceId voice, glm::vec3 position) override;
    void SetSpatial(VoiceId voice, bool spatial) override;
    void Play(VoiceId voice) override;
    void Stop(VoiceId voice) override;
    bool IsPlaying(VoiceId voice) const override;
    void SetListener(glm::vec3 position, glm::vec3 forward, glm::vec3 up) override;
    void Update(float realDeltaTime) override;

    const Voice* Find(VoiceId voice) const;
    std::size_t VoiceCount() const { return m_voices.size(); }
    glm::vec3 listenerPosition() const { return m_listenerPosition; }
    glm::vec3 listenerForward() const { return m_listenerForward; }

private:
    Voice* Get(VoiceId voice);

    std::map<VoiceId, Voice> m_voices;
    VoiceId m_next = 1;
    glm::vec3 m_listenerPosition{0.0f};
    glm::vec3 m_listenerForward{0.0f, 0.0f, 1.0f};
    glm::vec3 m_listenerUp{0.0f, 1.0f, 0.0f};
};

}  // namespace engine
