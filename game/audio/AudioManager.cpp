/*
 * Finds or loads the sound library, plays effects through a pool of reusable sources, and plays
 * music on two long-lived sources. OnEnable builds the pool, PlayEffect takes a source from it,
 * sets it up and starts it, and the source later hands itself back through the weak pointer it was
 * given. PlayMusic makes its two sources on first need, and m_usingMusicSource1 says which of them
 * holds the current piece. Both report what they play to the engine's SoundObserver, if one is
 * set.
 */
#include "game/audio/AudioManager.h"

#include "engine/content/Instantiate.h"
#include "engine/content/Resources.h"
#include "engine/core/Find.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"

using engine::Ref;

AudioManager* AudioManager::Instance() {
    // One per engine: each engine loads its own.
    auto& instance = engine::Engine::Current().GetService<engine::PerEngine<engine::Ref<AudioManager>>>().value;
    // The engine keeps every loaded asset until it shuts down, so nothing needs marking here.
    if (!instance) instance = engine::Resources::Load<AudioManager>(kResourcePath);
    return instance.get();
}

void AudioManager::OnEnable() {
    // Built here and not in a constructor because the sizes come from content through Fields;
    // before loading they hold only their defaults. The pool calls back into this manager to make
    // sources, and the other three callbacks are static because they need only the source.
    m_effectPool = std::make_shared<EffectSourcePool>([this] { return CreateEffectAudioSource(); }, &OnGetFromPool,
                                                      &OnReleaseToPool, &OnDestroyPooledObject, true, m_effectObjects,
                                                      m_maxEffectObjects);
    m_usingMusicSource1 = true;
}

// Makes one more source for the pool. It starts at the hero, else at a camera, else at the origin;
// PlayEffect moves it afterwards when it has a place to use. A null result is possible, which is
// why the pool callbacks and PlayEffect test the source.
Ref<PooledAudioSource> AudioManager::CreateEffectAudioSource() {
    if (!m_effectAudioTemplate) {
        engine::Log::Error("AudioManager has no effect source template");
        return nullptr;
    }
    glm::vec3 at{0.0f};
    if (auto* player = engine::FindWithTag("Player")) at = player->transform().position();
    else if (auto* camera = engine::FindObjectOfType<engine::Camera>()) at = camera->transform().position();
    PooledAudioSource* source = engine::Instantiate(*m_effectAudioTemplate, at, glm::quat(1, 0, 0, 0));
    if (!source) return nullptr;
    // Converted to a weak pointer, so the pool and its sources do not keep each other alive.
    source->SetObjectPool(m_effectPool);
    // Pooled sources must survive a scene change, or the pool would be left holding destroyed
    // objects.
    engine::DontDestroyOnLoad(source->gameObject());
    return source;
}

void AudioManager::OnGetFromPool(Ref<PooledAudioSource>& source) {
    if (source) source->gameObject().SetActive(true);
}

// Deactivating the object also ends the coroutines running on it, including the one that called
// Release.
void AudioManager::OnReleaseToPool(Ref<PooledAudioSource>& source) {
    if (source) source->gameObject().SetActive(false);
}

void AudioManager::OnDestroyPooledObject(Ref<PooledAudioSource>& source) {
    // Destroys the whole game object, not just the PooledAudioSource component on it.
    if (source) engine::Destroy(&source->gameObject());
}

void AudioManager::DisposePool() {
    if (m_effectPool) m_effectPool->Dispose();
}

float AudioManager::Uniform(float from, float to) {
    return engine::Engine::Current().random().Uniform(from, to);
}

void AudioManager::PlayEffect(AudioTag anAudioTag, Ref<engine::Transform> aSpawnTransform, float aVolume) {
    engine::AudioClipPtr clip;
    for (const auto& asset : m_audioAssets) {
        if (!asset || asset->audioTag() != anAudioTag) continue;
        // Only the first asset of a tag is ever used. One without clips plays nothing.
        const auto& clips = asset->audioClips();
        if (!clips.empty())
            clip = clips[engine::Engine::Current().random().Below(static_cast<std::uint32_t>(clips.size()))];
        break;
    }
    // Leaving before Get matters: a source taken out for a tag with no clip would never start, and
    // so never recycle itself.
    if (!clip || !m_effectPool) return;
    Ref<PooledAudioSource> source = m_effectPool->Get();
    if (!source || !source->audioSource()) return;

    engine::Transform* at = aSpawnTransform.get();
    if (!at)
        if (auto* player = engine::FindWithTag("Player")) at = &player->transform();
    // With neither a transform nor a hero, the source plays from wherever it already is.
    if (at) source->transform().SetPosition(at->position());

    engine::AudioSource& audio = *source->audioSource();
    audio.SetClip(clip);
    audio.SetPitch(Uniform(0.9f, 1.1f));
    // The caller's volume is an upper limit: 0.35 plays somewhere between 0.28 and 0.35.
    audio.SetVolume(Uniform(0.8f, 1.0f) * aVolume);
    // Must follow SetClip, since Play also starts the recycling wait, which reads the length of
    // the clip set on the source.
    source->Play();
    if (const SoundObserver& observer = CurrentSoundObserver(); observer.effect) observer.effect(anAudioTag, audio.volume());
}

SoundObserver& CurrentSoundObserver() {
    return engine::Engine::Current().GetService<engine::PerEngine<SoundObserver>>().value;
}

Ref<PooledAudioSource> AudioManager::MakeMusicSource() {
    if (!m_musicAudioTemplate) return nullptr;
    PooledAudioSource* source = engine::Instantiate(*m_musicAudioTemplate);
    if (source) engine::DontDestroyOnLoad(source->gameObject());
    return source;
}

// If source 1 is playing A and B is asked for, source 1 fades out or stops, the flag flips, and B
// starts on source 2. If the current source is silent the flag stays and that same source is used
// again. A null clip still ends the piece playing and is reported by the warning at the end.
void AudioManager::PlayMusic(const engine::AudioClipPtr& anAudioClip, engine::GameObject*, float aVolume, bool aFadeAudio,
                             bool aCrossFade) {
    if (!m_musicAudioSource1) m_musicAudioSource1 = MakeMusicSource();
    if (!m_musicAudioSource2) m_musicAudioSource2 = MakeMusicSource();
    if (!m_musicAudioSource1 || !m_musicAudioSource2 || !m_musicAudioSource1->audioSource() ||
        !m_musicAudioSource2->audioSource()) {
        engine::Log::Error("AudioManager could not make its music sources");
        return;
    }
    auto nameOf = [](const engine::AudioClipPtr& clip) { return clip ? clip->name() : std::string{}; };

    PooledAudioSource& current = m_usingMusicSource1 ? *m_musicAudioSource1 : *m_musicAudioSource2;
    engine::AudioSource& currentAudio = *current.audioSource();
    // Pieces are compared by name, not by pointer, so the same music loaded again by another scene
    // runs on. The new volume is ignored in that case.
    if (currentAudio.clip() && currentAudio.isPlaying() && currentAudio.clip()->name() == nameOf(anAudioClip)) return;

    if (currentAudio.isPlaying()) {
        // The 0 tells the source to fade from its present volume over one second.
        if (aFadeAudio) current.FadeOut(1.0f, 0.0f);
        else currentAudio.Stop();
        m_usingMusicSource1 = !m_usingMusicSource1;
    }

    PooledAudioSource& next = m_usingMusicSource1 ? *m_musicAudioSource1 : *m_musicAudioSource2;
    engine::AudioSource& nextAudio = *next.audioSource();
    nextAudio.SetClip(anAudioClip);
    nextAudio.SetVolume(aVolume);
    nextAudio.SetLoop(true);
    // FadeIn's 0 means "up to the present volume", so SetVolume(aVolume) has to come first. FadeIn
    // also starts the clip.
    if (aCrossFade) next.FadeIn(1.0f, 0.0f);
    else next.Play();
    if (const SoundObserver& observer = CurrentSoundObserver(); observer.music) observer.music(nameOf(anAudioClip), aVolume);

    if (!anAudioClip || nameOf(nextAudio.clip()) != anAudioClip->name())
        engine::Log::Warning("Music clip not initialized correctly");
}

void PlayGameEffect(AudioTag anAudioTag, engine::Transform& aSpawnTransform, float aVolume) {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayEffect(anAudioTag, &aSpawnTransform, aVolume);
}
