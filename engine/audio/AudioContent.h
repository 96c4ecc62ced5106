#pragma once
// How audio appears in content files.
//
// A clip field holds a synthesis description inline ({"name": "Click", "layers": [...]}, see
// Synth.h), the content path of a file holding one ("assets/Audio/Music/MenuTheme.json"), or
// null. Clips are rendered once per engine and shared: the same description or file always
// gives the same clip, so copying a template does not render its sounds again.
//
// A mixer is a data asset, {"type": "AudioMixer", "fields": {"m_Groups": [{"m_Name": "Master",
// "m_ExposedVolume": "MasterVolume"}, {"m_Name": "Music", "m_Parent": "Master", ...}]}}; without
// groups it has the usual Master, Music and Effects. A mixer group field names the mixer file
// and the group: "assets/Audio/AudioMixer.json#Music".
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/content/Fields.h"
#include "engine/core/Engine.h"

#include <map>
#include <string>
#include <string_view>
#include <unordered_map>

namespace engine {

class AudioClipCache : public Service {
public:
    explicit AudioClipCache(Engine&) {}

    // Throw ContentError naming the file (or where) and the place in the description.
    AudioClipPtr FromFile(std::string_view contentPath);
    AudioClipPtr FromDescription(const Json& description, const std::string& where);
    // What a clip is written back as: its file's path, its description, or null for a clip
    // that did not come from content.
    Json ContentForm(const AudioClip* clip) const;

private:
    std::map<std::string, AudioClipPtr, std::less<>> m_byFile;
    std::map<std::string, AudioClipPtr, std::less<>> m_byDescription;   // by the description's text
    std::unordered_map<const AudioClip*, Json> m_forms;
};

// A clip file by content path, through the current engine's cache. Throws ContentError.
AudioClipPtr LoadAudioClip(std::string_view contentPath);

// AudioMixer, AudioSource, AudioListener.
void RegisterAudioTypes();

template <>
struct FieldCodec<AudioClipPtr> {
    static void Read(const Json& j, AudioClipPtr& out, ReadContext& ctx);
    static Json Write(const AudioClipPtr& clip, WriteContext& ctx);
};

template <>
struct FieldCodec<Ref<AudioMixerGroup>> {
    static void Read(const Json& j, Ref<AudioMixerGroup>& out, ReadContext& ctx);
    static Json Write(const Ref<AudioMixerGroup>& group, WriteContext& ctx);
};

}  // namespace engine
