#pragma once
// What the engine needs from a sound backend: voices that play a clip at a position with a
// gain and pitch, and one listener. Unknown voice ids are ignored, so a source never has to
// know whether its voice survived a device change.
#include "engine/audio/AudioClip.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <string_view>

namespace engine {

using VoiceId = std::uint32_t;

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual std::string_view Name() const = 0;

    virtual VoiceId CreateVoice() = 0;
    virtual void DestroyVoice(VoiceId voice) = 0;
    // Changing the clip stops the voice.
    virtual void SetClip(VoiceId voice, AudioClipPtr clip) = 0;
    virtual void SetGain(VoiceId voice, float gain) = 0;
    virtual void SetPitch(VoiceId voice, float pitch) = 0;   // negative pitch is heard as 0
    virtual void SetLoop(VoiceId voice, bool loop) = 0;
    // World position; a voice that is not spatial is heard at the listener, unattenuated.
    virtual void SetPosition(VoiceId voice, glm::vec3 position) = 0;
    virtual void SetSpatial(VoiceId voice, bool spatial) = 0;
    // Starts the clip from its beginning (again, if it was playing).
    virtual void Play(VoiceId voice) = 0;
    virtual void Stop(VoiceId voice) = 0;
    virtual bool IsPlaying(VoiceId voice) const = 0;

    // World pose of the ear: +x East, +z North, +y up.
    virtual void SetListener(glm::vec3 position, glm::vec3 forward, glm::vec3 up) = 0;
    // Once per frame with the real (unscaled) frame time.
    virtual void Update(float realDeltaTime) = 0;
};

}  // namespace engine
