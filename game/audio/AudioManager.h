#pragma once
// Plays every sound of the game. Effects are asked for by tag: the first asset of the library
// with that tag gives a random clip, played at a slightly varied pitch and volume from a
// pooled source at the given place. Music plays on two sources used in turn, so that a new
// piece can fade in while the old one fades out.
#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "game/audio/AudioAsset.h"
#include "game/audio/AudioTag.h"
#include "game/audio/PooledAudioSource.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class AudioManager : public engine::Object {
public:
    static constexpr const char* kResourcePath = "Audio/AudioManager";

    // Loaded from kResourcePath on first use (and again once the loaded one is gone); none only
    // when the resource does not exist.
    static AudioManager* Instance();

    // aSpawnTransform none (or destroyed): at the hero.
    void PlayEffect(AudioTag anAudioTag, engine::Ref<engine::Transform> aSpawnTransform, float aVolume);
    // Makes the clip the looping music; the piece already playing is left alone. aCaller is
    // not used.
    void PlayMusic(const engine::AudioClipPtr& anAudioClip, engine::GameObject* aCaller, float aVolume, bool aFadeAudio,
                   bool aCrossFade);
    // Destroys every free effect source and forgets them.
    void DisposePool();

    // The loader's hook: the asset has been loaded and enabled.
    void OnEnable();

    PooledAudioSource* musicAudioSource1() const { return m_musicAudioSource1.get(); }
    PooledAudioSource* musicAudioSource2() const { return m_musicAudioSource2.get(); }
    bool usingMusicSource1() const { return m_usingMusicSource1; }
    EffectSourcePool* effectPool() const { return m_effectPool.get(); }
    const std::vector<engine::Ref<AudioAsset>>& audioAssets() const { return m_audioAssets; }

    template <class F>
    void Fields(F& f) {
        f("m_effectAudioTemplate", m_effectAudioTemplate);
        f("m_musicAudioTemplate", m_musicAudioTemplate);
        f("m_audioAssets", m_audioAssets);
        f("m_effectObjects", m_effectObjects);
        f("m_maxEffectObjects", m_maxEffectObjects);
    }

private:
    engine::Ref<PooledAudioSource> CreateEffectAudioSource();
    static void OnGetFromPool(engine::Ref<PooledAudioSource>& source);
    static void OnReleaseToPool(engine::Ref<PooledAudioSource>& source);
    static void OnDestroyPooledObject(engine::Ref<PooledAudioSource>& source);
    engine::Ref<PooledAudioSource> MakeMusicSource();
    float Uniform(float from, float to);

    engine::Ref<PooledAudioSource> m_effectAudioTemplate;
    engine::Ref<PooledAudioSource> m_musicAudioTemplate;
    engine::Ref<PooledAudioSource> m_musicAudioSource1;
    engine::Ref<PooledAudioSource> m_musicAudioSource2;
    bool m_usingMusicSource1 = true;
    std::vector<engine::Ref<AudioAsset>> m_audioAssets;
    // Shared with the sources, which hold it weakly: a source outliving the manager finds no
    // pool rather than a dangling one.
    std::shared_ptr<EffectSourcePool> m_effectPool;
    int m_effectObjects = 2;
    int m_maxEffectObjects = 20;
};

// What a tool outside the game hears (the headless trace): each effect as it starts, with the
// volume it plays at, and each change of music. One per engine; unset, nothing is told.
struct SoundObserver {
    std::function<void(AudioTag tag, float volume)> effect;
    std::function<void(const std::string& clip, float volume)> music;
};
SoundObserver& CurrentSoundObserver();

// PlayEffect on the game's sound library, when there is one: what every level object and the
// hero call to make a sound at their own place.
void PlayGameEffect(AudioTag anAudioTag, engine::Transform& aSpawnTransform, float aVolume);
