#pragma once
// The variants of one effect: the audio manager plays one of these clips, picked at random,
// whenever the tag is asked for.
#include "engine/audio/AudioClip.h"
#include "engine/core/Object.h"
#include "game/audio/AudioTag.h"

#include <vector>

class AudioAsset : public engine::Object {
public:
    AudioAsset() = default;
    AudioAsset(AudioTag tag, std::vector<engine::AudioClipPtr> clips) : m_audioTag(tag), m_audioClips(std::move(clips)) {}

    AudioTag audioTag() const { return m_audioTag; }
    const std::vector<engine::AudioClipPtr>& audioClips() const { return m_audioClips; }

    template <class F>
    void Fields(F& f) {
        f("m_audioTag", m_audioTag);
        f("m_audioClips", m_audioClips);
    }

private:
    AudioTag m_audioTag = AudioTag::PlayerDeath;
    std::vector<engine::AudioClipPtr> m_audioClips;
};
