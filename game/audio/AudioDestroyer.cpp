/*
 * Awake finds the sound source on the same object, and Start launches a coroutine that waits for
 * the clip's length and then destroys the whole object.
 */
#include "game/audio/AudioDestroyer.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

void AudioDestroyer::Awake() { m_audioSource = GetComponent<engine::AudioSource>(); }

void AudioDestroyer::Start() {
    if (!m_audioSource) {
        engine::Log::Error("AudioDestroyer on '{}' has no AudioSource", name());
        return;
    }
    StartCoroutine(DestroyAfterClip());
}

engine::Routine AudioDestroyer::DestroyAfterClip() {
    const auto& clip = m_audioSource->clip();
    m_clipLength = clip ? clip->length() : 0.0f;
    co_await engine::Seconds{m_clipLength};
    // Without a clip the wait is zero seconds, so the object still goes.
    engine::Destroy(&gameObject());
}
