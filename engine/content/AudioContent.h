#pragma once
// How audio appears in content files.
//
// A clip field holds a synthesis description inline ({"name": "Click", "layers": [...]}, see
// Synth.h), the content path of a file holding one ("assets/Audio/Music/MenuTheme.json"), or
// null. Clips are rendered once per process and shared by every engine: the same description
// or file always gives the same clip, so copying a template or starting another engine does
// not render its sounds again.
//
// A mixer is a data asset, {"type": "AudioMixer", "fields": {"m_Groups": [{"m_Name": "Master",
// "m_ExposedVolume": "MasterVolume"}, {"m_Name": "Music", "m_Parent": "Master", ...}]}}; without
// groups it has the usual Master, Music and Effects. A mixer group field names the mixer file
// and the group: "assets/Audio/AudioMixer.json#Music".
#include "engine/audio/AudioClip.h"

#include <string_view>

namespace engine {

// A clip file by content path, through the process's cache. Throws ContentError.
AudioClipPtr LoadAudioClip(std::string_view contentPath);

// AudioMixer, AudioSource, AudioListener.
void RegisterAudioTypes();

}  // namespace engine
