/*
 * Simulates playback by counting seconds per voice, without producing sound. Setters record what
 * they are given, Play and Stop rewind the voice, and Update moves the playing ones forward. A
 * voice is marked playing only by Play, and only with a non-empty clip; SetClip clears the mark,
 * so Update can rely on a clip with a length above zero.
 */
#include "engine/audio/NullAudioDevice.h"

#include <algorithm>
#include <cmath>

namespace engine {

VoiceId NullAudioDevice::CreateVoice() {
    // Ids count up from 1, which leaves 0 for a source without a voice.
    VoiceId id = m_next++;
    m_voices.emplace(id, Voice{});
    return id;
}

NullAudioDevice::Voice* NullAudioDevice::Get(VoiceId voice) {
    auto it = m_voices.find(voice);
    return it == m_voices.end() ? nullptr : &it->second;
}

const NullAudioDevice::Voice* NullAudioDevice::Find(VoiceId voice) const {
    auto it = m_voices.find(voice);
    return it == m_voices.end() ? nullptr : &it->second;
}

void NullAudioDevice::SetClip(VoiceId voice, AudioClipPtr clip) {
    if (auto* v = Get(voice)) {
        v->clip = std::move(clip);
        v->playing = false;
        v->time = 0.0f;
    }
}

void NullAudioDevice::SetGain(VoiceId voice, float gain) {
    if (auto* v = Get(voice)) v->gain = gain;
}

void NullAudioDevice::SetPitch(VoiceId voice, float pitch) {
    // At pitch 0 the time stands still, so the voice goes on playing without reaching its end.
    if (auto* v = Get(voice)) v->pitch = std::max(pitch, 0.0f);
}

void NullAudioDevice::SetLoop(VoiceId voice, bool loop) {
    if (auto* v = Get(voice)) v->loop = loop;
}

void NullAudioDevice::SetPosition(VoiceId voice, glm::vec3 position) {
    if (auto* v = Get(voice)) v->position = position;
}

void NullAudioDevice::SetSpatial(VoiceId voice, bool spatial) {
    if (auto* v = Get(voice)) v->spatial = spatial;
}

void NullAudioDevice::Play(VoiceId voice) {
    if (auto* v = Get(voice)) {
        v->time = 0.0f;
        // An empty clip has nothing to play, as on a real device.
        v->playing = v->clip && v->clip->samples() > 0;
    }
}

void NullAudioDevice::Stop(VoiceId voice) {
    if (auto* v = Get(voice)) {
        v->playing = false;
        v->time = 0.0f;
    }
}

bool NullAudioDevice::IsPlaying(VoiceId voice) const {
    auto* v = Find(voice);
    return v && v->playing;
}

void NullAudioDevice::SetListener(glm::vec3 position, glm::vec3 forward, glm::vec3 up) {
    m_listenerPosition = position;
    m_listenerForward = forward;
    m_listenerUp = up;
}

void NullAudioDevice::Update(float realDeltaTime) {
    for (auto& [id, v] : m_voices) {
        if (!v.playing) continue;
        // The length comes from the stated sample count, so a deferred clip is not rendered here.
        const float length = v.clip->length();
        v.time += realDeltaTime * v.pitch;
        if (v.time < length) continue;
        if (v.loop) {
            // Keeps the overshoot: in a 1 s clip, 0.9 s plus a 0.25 s step wraps to 0.15 s. A step
            // longer than the clip works too.
            v.time = std::fmod(v.time, length);
        } else {
            v.playing = false;
            v.time = 0.0f;
        }
    }
}

}  // namespace engine
