#pragma once
// Plays the engine's voices through OpenAL: one AL source per voice, one AL buffer per clip
// (shared by every voice playing it), inverse-distance attenuation around the listener.
#include "engine/audio/AudioDevice.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

namespace platform {

class OpenAlDevice final : public engine::AudioDevice {
public:
    // Distance (world units) within which a spatial voice is heard at full gain; beyond it the
    // gain falls off as reference / distance. Chosen for a camera a few tiles from the hero.
    static constexpr float kReferenceDistance = 6.0f;
    static constexpr float kMaxDistance = 60.0f;

    // Opens the named device (nullptr: the default one). Returns nullptr and sets reason when
    // it cannot be opened.
    static std::unique_ptr<OpenAlDevice> Open(const char* deviceName, std::string& reason);
    ~OpenAlDevice() override;
    OpenAlDevice(const OpenAlDevice&) = delete;
    OpenAlDevice& operator=(const OpenAlDevice&) = delete;

    std::string_view Name() const override { return m_name; }
    engine::VoiceId CreateVoice() override;
    void DestroyVoice(engine::VoiceId voice) override;
    void SetClip(engine::VoiceId voice, engine::AudioClipPtr clip) override;
    void SetGain(engine::VoiceId voice, float gain) override;
    void SetPitch(engine::VoiceId voice, float pitch) override;
    void SetLoop(engine::VoiceId voice, bool loop) override;
    void SetPosition(engine::VoiceId voice, glm::vec3 position) override;
    void SetSpatial(engine::VoiceId voice, bool spatial) override;
    void Play(engine::VoiceId voice) override;
    void Stop(engine::VoiceId voice) override;
    bool IsPlaying(engine::VoiceId voice) const override;
    void SetListener(glm::vec3 position, glm::vec3 forward, glm::vec3 up) override;
    void Update(float realDeltaTime) override;

    std::size_t BufferCount() const { return m_buffers.size(); }

private:
    OpenAlDevice(ALCdevice* device, ALCcontext* context, std::string name);

    struct Voice {
        ALuint source = 0;
        engine::AudioClipPtr clip;
        glm::vec3 position{0.0f};
        bool spatial = true;
    };
    struct Buffer {
        std::weak_ptr<const engine::AudioClip> clip;
        ALuint buffer = 0;
    };
    Voice* Get(engine::VoiceId voice);
    ALuint BufferFor(const engine::AudioClipPtr& clip);
    void ApplyPosition(const Voice& v);
    void ReleaseUnusedBuffers();

    ALCdevice* m_device;
    ALCcontext* m_context;
    std::string m_name;
    std::map<engine::VoiceId, Voice> m_voices;
    std::unordered_map<std::uint64_t, Buffer> m_buffers;   // by clip instance id
    engine::VoiceId m_next = 1;
    bool m_reportedSourceFailure = false;
};

// The device the game plays through: OpenAL when a sound device opens, otherwise the null
// device, with one warning line saying why.
std::unique_ptr<engine::AudioDevice> CreateAudioDevice(const char* deviceName = nullptr);

}  // namespace platform
