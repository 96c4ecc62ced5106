/*
 * Plays clips through OpenAL, one source per voice and one shared buffer per clip. Play starts a
 * voice at once if its samples are at hand; otherwise it converts the clip on another thread and
 * marks the voice as waiting. Update collects finished conversions, uploads them and starts the
 * waiting voices, so it has to be called regularly. The worker only converts samples; OpenAL calls
 * stay on the caller's thread.
 */
#include "platform/openal/OpenAlDevice.h"

#include "engine/audio/NullAudioDevice.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <chrono>
#include <system_error>

namespace platform {
namespace {

// The game's axes are left-handed (+z forward, +x right); OpenAL's are right-handed with the
// listener looking down -z, so z changes sign on the way in.
glm::vec3 ToAl(glm::vec3 v) { return {v.x, v.y, -v.z}; }

}  // namespace

// Returns null and fills `reason` on failure, having released whatever was already opened. A null
// deviceName asks for the default device.
std::unique_ptr<OpenAlDevice> OpenAlDevice::Open(const char* deviceName, std::string& reason) {
    ALCdevice* device = alcOpenDevice(deviceName);
    if (!device) {
        reason = deviceName ? fmt::format("the device \"{}\" could not be opened", deviceName)
                            : "the default device could not be opened";
        return nullptr;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || alcMakeContextCurrent(context) != ALC_TRUE) {
        reason = fmt::format("no context on the device (ALC error 0x{:x})", alcGetError(device));
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        return nullptr;
    }
    const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    return std::unique_ptr<OpenAlDevice>(new OpenAlDevice(device, context, name ? name : "OpenAL"));
}

OpenAlDevice::OpenAlDevice(ALCdevice* device, ALCcontext* context, std::string name)
    : m_device(device), m_context(context), m_name(std::move(name)) {}

OpenAlDevice::~OpenAlDevice() {
    // Conversions still running are waited for before anything is torn down.
    for (auto& [id, render] : m_renders) render.pcm.wait();
    // Source and buffer calls act on the current context, so it must be this one.
    alcMakeContextCurrent(m_context);
    for (auto& [id, v] : m_voices) {
        alSourceStop(v.source);
        alDeleteSources(1, &v.source);
    }
    // Buffers go after the sources, because OpenAL refuses to delete a buffer that is still
    // attached to one.
    for (auto& [id, b] : m_buffers) alDeleteBuffers(1, &b.buffer);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(m_context);
    alcCloseDevice(m_device);
}

engine::VoiceId OpenAlDevice::CreateVoice() {
    Voice v;
    // Clears any older error, so the check below speaks only of alGenSources.
    alGetError();
    alGenSources(1, &v.source);
    if (alGetError() != AL_NO_ERROR) {
        // The device is out of sources: this voice stays silent rather than failing its owner.
        if (!m_reportedSourceFailure) engine::Log::Error("OpenAL: no more sound sources; further sounds are silent");
        m_reportedSourceFailure = true;
        v.source = 0;
    } else {
        // With roll-off 1 and the clamped inverse model set in Open, gain is the reference
        // distance over the distance: half at twice the reference, and no quieter beyond the
        // maximum.
        alSourcef(v.source, AL_REFERENCE_DISTANCE, kReferenceDistance);
        alSourcef(v.source, AL_MAX_DISTANCE, kMaxDistance);
        alSourcef(v.source, AL_ROLLOFF_FACTOR, 1.0f);
    }
    engine::VoiceId id = m_next++;
    m_voices.emplace(id, std::move(v));
    return id;
}

// Null for an unknown id and also for a voice that got no source, so the setters, Play and Stop
// quietly do nothing for either.
OpenAlDevice::Voice* OpenAlDevice::Get(engine::VoiceId voice) {
    auto it = m_voices.find(voice);
    return it == m_voices.end() || it->second.source == 0 ? nullptr : &it->second;
}

void OpenAlDevice::DestroyVoice(engine::VoiceId voice) {
    auto it = m_voices.find(voice);
    if (it == m_voices.end()) return;
    if (it->second.source) {
        alSourceStop(it->second.source);
        alDeleteSources(1, &it->second.source);
    }
    m_voices.erase(it);
}

ALuint OpenAlDevice::BufferFor(const engine::AudioClipPtr& clip, const std::vector<std::int16_t>* converted) {
    auto& entry = m_buffers[clip->InstanceId()];
    // A new entry starts with buffer 0, meaning not uploaded yet. Later calls for the same clip
    // return the same buffer and ignore `converted`.
    if (entry.buffer == 0) {
        const std::vector<std::int16_t> pcm = converted ? std::vector<std::int16_t>{} : clip->ToInt16();
        const std::vector<std::int16_t>& samples = converted ? *converted : pcm;
        alGenBuffers(1, &entry.buffer);
        // The size is in bytes, two per sample: 1000 samples make 2000.
        alBufferData(entry.buffer, AL_FORMAT_MONO16, samples.data(), static_cast<ALsizei>(samples.size() * 2),
                     clip->frequency());
        entry.clip = clip;
    }
    return entry.buffer;
}

void OpenAlDevice::SetClip(engine::VoiceId voice, engine::AudioClipPtr clip) {
    Voice* v = Get(voice);
    if (!v) return;
    // OpenAL rejects a change of buffer on a playing source, so the stop comes first.
    alSourceStop(v->source);
    // The buffer is attached when the voice plays: a clip set and never played is not rendered.
    alSourcei(v->source, AL_BUFFER, 0);
    v->bound = false;
    v->waiting = false;
    v->clip = std::move(clip);
}

void OpenAlDevice::SetGain(engine::VoiceId voice, float gain) {
    // OpenAL rejects a negative gain, so -0.2 is sent as 0.
    if (Voice* v = Get(voice)) alSourcef(v->source, AL_GAIN, std::max(gain, 0.0f));
}

void OpenAlDevice::SetPitch(engine::VoiceId voice, float pitch) {
    if (Voice* v = Get(voice)) alSourcef(v->source, AL_PITCH, std::max(pitch, 0.0f));
}

void OpenAlDevice::SetLoop(engine::VoiceId voice, bool loop) {
    if (Voice* v = Get(voice)) alSourcei(v->source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

void OpenAlDevice::ApplyPosition(const Voice& v) {
    // A non-spatial voice sits at the listener's own position, so distance and direction don't
    // affect it. Its stored position is kept for when it turns spatial again.
    alSourcei(v.source, AL_SOURCE_RELATIVE, v.spatial ? AL_FALSE : AL_TRUE);
    glm::vec3 p = v.spatial ? ToAl(v.position) : glm::vec3(0.0f);
    alSource3f(v.source, AL_POSITION, p.x, p.y, p.z);
}

void OpenAlDevice::SetPosition(engine::VoiceId voice, glm::vec3 position) {
    if (Voice* v = Get(voice)) {
        v->position = position;
        ApplyPosition(*v);
    }
}

void OpenAlDevice::SetSpatial(engine::VoiceId voice, bool spatial) {
    if (Voice* v = Get(voice)) {
        v->spatial = spatial;
        ApplyPosition(*v);
    }
}

void OpenAlDevice::Start(Voice& v) {
    if (!v.bound) {
        alSourcei(v.source, AL_BUFFER, static_cast<ALint>(BufferFor(v.clip)));
        v.bound = true;
    }
    v.waiting = false;
    alSourcePlay(v.source);
}

void OpenAlDevice::Play(engine::VoiceId voice) {
    Voice* v = Get(voice);
    // A buffer needs at least one sample; an empty clip leaves the voice silent.
    if (!v || !v->clip || v->clip->samples() == 0) return;
    if (v->bound || v->clip->rendered()) {
        Start(*v);
        return;
    }
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    // The browser build has no threads: an async render would never arrive.
    Start(*v);
#else
    const std::uint64_t id = v->clip->InstanceId();
    // One conversion per clip: a second voice playing the same clip meanwhile just waits for the
    // one under way.
    if (!m_renders.contains(id)) {
        try {
            m_renders.emplace(id, Render{v->clip, std::async(std::launch::async, [clip = v->clip] { return clip->ToInt16(); })});
        } catch (const std::system_error&) {
            Start(*v);   // no thread to spare: rendered here and now
            return;
        }
    }
    v->waiting = true;
#endif
}

void OpenAlDevice::StartRendered() {
    for (auto it = m_renders.begin(); it != m_renders.end();) {
        // A zero wait only polls, so an unfinished conversion doesn't hold up Update.
        if (it->second.pcm.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            ++it;
            continue;
        }
        // Copied because the entry is erased before the voices are started.
        const std::uint64_t id = it->first;
        try {
            // get() rethrows whatever the conversion threw on its thread.
            const std::vector<std::int16_t> pcm = it->second.pcm.get();
            BufferFor(it->second.clip, &pcm);
        } catch (const std::exception& e) {
            engine::Log::Error("OpenAL: the sound '{}' could not be rendered ({}); it stays silent", it->second.clip->name(), e.what());
            // Clearing the flag keeps the loop below from starting these voices. A waiting voice
            // has a clip, since Play returns early without one and SetClip clears the flag.
            for (auto& [voiceId, v] : m_voices)
                if (v.waiting && v.clip->InstanceId() == id) v.waiting = false;
        }
        it = m_renders.erase(it);
        for (auto& [voiceId, v] : m_voices)
            if (v.waiting && v.clip->InstanceId() == id) Start(v);
    }
}

void OpenAlDevice::Stop(engine::VoiceId voice) {
    if (Voice* v = Get(voice)) {
        // Without this the voice would start when its conversion finishes. The conversion itself
        // runs on and still fills the buffer.
        v->waiting = false;
        alSourceStop(v->source);
    }
}

bool OpenAlDevice::IsPlaying(engine::VoiceId voice) const {
    auto it = m_voices.find(voice);
    if (it == m_voices.end() || it->second.source == 0) return false;
    // A sound still being converted counts as playing, so its owner doesn't take it for finished.
    if (it->second.waiting) return true;
    ALint state = AL_STOPPED;
    alGetSourcei(it->second.source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

void OpenAlDevice::SetListener(glm::vec3 position, glm::vec3 forward, glm::vec3 up) {
    glm::vec3 p = ToAl(position), f = ToAl(forward), u = ToAl(up);
    alListener3f(AL_POSITION, p.x, p.y, p.z);
    // OpenAL takes forward, then up, in one array; the game's forward (0, 0, 1) arrives as (0, 0,
    // -1).
    const ALfloat orientation[6] = {f.x, f.y, f.z, u.x, u.y, u.z};
    alListenerfv(AL_ORIENTATION, orientation);
}

void OpenAlDevice::ReleaseUnusedBuffers() {
    // Voices hold their clip, so a clip that has expired is attached to no source.
    for (auto it = m_buffers.begin(); it != m_buffers.end();) {
        if (it->second.clip.expired()) {
            alDeleteBuffers(1, &it->second.buffer);
            it = m_buffers.erase(it);
        } else {
            ++it;
        }
    }
}

void OpenAlDevice::Update(float) {
    // Goes first: a clip held only by its conversion is let go here, and its buffer can then be
    // freed in the same call.
    StartRendered();
    ReleaseUnusedBuffers();
}

// Does not return null: if no device opens, the game gets a NullAudioDevice and the reason is
// logged.
std::unique_ptr<engine::AudioDevice> CreateAudioDevice(const char* deviceName) {
    std::string reason;
    if (auto device = OpenAlDevice::Open(deviceName, reason)) return device;
    engine::Log::Warning("No sound device: {}; playing without sound", reason);
    return std::make_unique<engine::NullAudioDevice>();
}

}  // namespace platform
