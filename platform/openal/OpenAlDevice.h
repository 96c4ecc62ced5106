#pragma once
// Plays the engine's voices through OpenAL: one AL source per voice, one AL buffer per clip
// (shared by every voice playing it), inverse-distance attenuation around the listener.
// A clip is rendered only when a voice first plays it, and then on a worker thread: the voice
// counts as playing from that call and is heard once the samples are there (a frame or a few
// later), so a long piece of music never holds up a frame.
#include "engine/audio/AudioDevice.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <cstdint>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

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
        bool bound = false;     // the clip's buffer is attached to the source
        bool waiting = false;   // played, and waiting for its clip to be rendered
    };
    struct Buffer {
        std::weak_ptr<const engine::AudioClip> clip;
        ALuint buffer = 0;
    };
    Voice* Get(engine::VoiceId voice);
    // converted: the clip's samples as 16 bits, when they are at hand.
    ALuint BufferFor(const engine::AudioClipPtr& clip, const std::vector<std::int16_t>* converted = nullptr);
    // Attaches the clip's buffer (rendered by now) and starts the source.
    void Start(Voice& v);
    // Starts the voices whose clips have been rendered since they were played.
    void StartRendered();
    void ApplyPosition(const Voice& v);
    void ReleaseUnusedBuffers();

    ALCdevice* m_device;
    ALCcontext* m_context;
    std::string m_name;
    std::map<engine::VoiceId, Voice> m_voices;
    std::unordered_map<std::uint64_t, Buffer> m_buffers;   // by clip instance id
    struct Render {
        engine::AudioClipPtr clip;
        std::future<std::vector<std::int16_t>> pcm;
    };
    std::unordered_map<std::uint64_t, Render> m_renders;   // clips being rendered, by instance id
    engine::VoiceId m_next = 1;
    bool m_reportedSourceFailure = false;
};

// The device the game plays through: OpenAL when a sound device opens, otherwise the null
// device, with one warning line saying why.
std::unique_ptr<engine::AudioDevice> CreateAudioDevice(const char* deviceName = nullptr);

}  // namespace platform
