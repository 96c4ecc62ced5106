#pragma once
// Removes a one-shot sound object once its clip has had time to play (scaled time). It does
// not start the sound: the source plays by its own setting.
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"

class AudioDestroyer : public engine::Component {
public:
    float clipLength() const { return m_clipLength; }

    template <class F>
    void Fields(F&) {}

protected:
    void Awake() override;
    void Start() override;

private:
    engine::Routine DestroyAfterClip();

    engine::Ref<engine::AudioSource> m_audioSource;
    float m_clipLength = 0.0f;
};
