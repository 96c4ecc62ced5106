#pragma once
// Starts its scene's music on the first frame. Naming the piece already playing (a restarted
// level) lets the music run on without a break.
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

class MusicPlayer : public engine::Component {
public:
    template <class F>
    void Fields(F& f) {
        f("m_audioClip", m_audioClip);
        f("m_playVolume", m_playVolume);
        f("m_fadeInOut", m_fadeInOut);
        f("m_crossfade", m_crossfade);
    }

protected:
    void Start() override;

private:
    engine::AudioClipPtr m_audioClip;
    float m_playVolume = 1.0f;
    bool m_fadeInOut = true;
    bool m_crossfade = true;
};
