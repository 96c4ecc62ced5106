/*
 * Wraps one audio source with recycling and fades, each run as a coroutine on the source's object.
 * Play starts the sound and, for an effect, the wait that ends by releasing the object to its
 * pool. FadeIn and FadeOut share m_fade, so that starting either stops the other. Without an
 * AudioSource, which Awake reports, these calls do nothing.
 */
#include "game/audio/PooledAudioSource.h"

#include "engine/core/Log.h"
#include "engine/time/Time.h"

using engine::NextFrame;
using engine::Routine;
using engine::Seconds;
using engine::Time;

void PooledAudioSource::Awake() {
    m_audioSource = GetComponent<engine::AudioSource>();
    if (!m_audioSource) engine::Log::Error("PooledAudioSource on '{}' has no AudioSource", name());
}

bool PooledAudioSource::HasSource() const { return static_cast<bool>(m_audioSource); }

void PooledAudioSource::Play() {
    if (!HasSource()) return;
    m_audioSource->Play();
    // Music is left out because it loops and has no pool to go back to.
    if (!m_isMusic) StartCoroutine(Recycle());
}

void PooledAudioSource::FadeOut(float duration, float startVolume) {
    if (!HasSource()) return;
    StopCoroutine(m_fade);
    m_fade = StartCoroutine(FadeOutRoutine(duration, startVolume));
}

void PooledAudioSource::FadeIn(float duration, float endVolume) {
    if (!HasSource()) return;
    StopCoroutine(m_fade);
    m_fade = StartCoroutine(FadeInRoutine(duration, endVolume));
}

// The wait is the clip's length in scaled time whatever the pitch: a clip played slower is cut
// off, and a faster game recycles sooner.
Routine PooledAudioSource::Recycle() {
    const auto& clip = m_audioSource->clip();
    m_clipLength = clip ? clip->length() : 0.0f;
    co_await Seconds{m_clipLength};
    // Releasing deactivates this object, which ends this routine too.
    if (auto pool = m_objectPool.lock()) pool->Release(engine::Ref<PooledAudioSource>(this));
}

Routine PooledAudioSource::FadeOutRoutine(float duration, float startVolume) {
    if (startVolume == 0.0f) startVolume = m_audioSource->volume();
    m_audioSource->SetVolume(startVolume);
    // The source is tested again after each wait, as it may have been destroyed between frames.
    while (m_audioSource && m_audioSource->volume() > 0.0f) {
        // The step is a share of the starting volume, so the fade takes the given duration at any
        // frame rate: from 0.8 over 1 second, a frame of 0.02 seconds takes off 0.016, which makes
        // 50 frames.
        m_audioSource->SetVolume(m_audioSource->volume() - startVolume * Time::deltaTime() / duration);
        co_await NextFrame{};
    }
    if (!m_audioSource) co_return;
    m_audioSource->Stop();
    m_audioSource->SetVolume(startVolume);   // ready for its next piece
}

// Starts the source directly and not through Play, so no recycling wait begins.
Routine PooledAudioSource::FadeInRoutine(float duration, float endVolume) {
    if (!m_audioSource->isPlaying()) m_audioSource->Play();
    // The target must be read before the volume is set to zero on the next line, or it would be
    // lost.
    if (endVolume == 0.0f) endVolume = m_audioSource->volume();
    m_audioSource->SetVolume(0.0f);
    while (m_audioSource && m_audioSource->volume() < endVolume) {
        m_audioSource->SetVolume(m_audioSource->volume() + endVolume * Time::deltaTime() / duration);
        co_await NextFrame{};
    }
    // Removes any overshoot left by the last step.
    if (m_audioSource) m_audioSource->SetVolume(endVolume);
}
