#pragma once
// A sound source object made from one of the audio manager's templates. An effect source goes
// back to its pool once its clip has had time to play; a music source never does, and fades
// in and out instead.
#include "engine/audio/AudioSource.h"
#include "engine/audio/ObjectPool.h"
#include "engine/core/Component.h"

#include <memory>

class PooledAudioSource;
using EffectSourcePool = engine::ObjectPool<engine::Ref<PooledAudioSource>>;

class PooledAudioSource : public engine::Component {
public:
    // Starts the sound; an effect source also starts waiting to be recycled.
    void Play();
    // One step per frame on this source's object. A start or end volume of 0 means the
    // source's present volume. A new fade ends the one running: a piece faded back in while
    // still fading out would otherwise be stopped by the fade-out.
    void FadeOut(float duration, float startVolume);
    void FadeIn(float duration, float endVolume);
    // Where the source goes back to (none for music).
    void SetObjectPool(std::weak_ptr<EffectSourcePool> pool) { m_objectPool = std::move(pool); }

    engine::AudioSource* audioSource() const { return m_audioSource.get(); }
    float clipLength() const { return m_clipLength; }
    bool isMusic() const { return m_isMusic; }

    template <class F>
    void Fields(F& f) {
        f("m_isMusic", m_isMusic);
    }

protected:
    void Awake() override;

private:
    engine::Routine Recycle();
    engine::Routine FadeOutRoutine(float duration, float startVolume);
    engine::Routine FadeInRoutine(float duration, float endVolume);
    bool HasSource() const;

    float m_clipLength = 0.0f;
    engine::Ref<engine::AudioSource> m_audioSource;
    bool m_isMusic = false;
    std::weak_ptr<EffectSourcePool> m_objectPool;
    engine::RoutineHandle m_fade;
};
