/*
 * Registers the audio classes under the names content files use: first the data assets, then the
 * components that sit on game objects.
 */
#include "game/audio/AudioGameTypes.h"

#include "engine/content/TypeRegistry.h"
#include "game/audio/AudioAsset.h"
#include "game/audio/AudioDestroyer.h"
#include "game/audio/AudioManager.h"
#include "game/audio/AudioMixerManager.h"
#include "game/audio/ButtonAudioEvent.h"
#include "game/audio/MusicPlayer.h"
#include "game/audio/PooledAudioSource.h"
#include "game/levels/GameSettings.h"

void RegisterAudioGameTypes() {
    engine::RegisterAsset<AudioAsset>("AudioAsset");
    // AudioManager and AudioMixerManager are loaded as resources by their Instance methods, so
    // they must be registered before the first call to either.
    engine::RegisterAsset<AudioManager>("AudioManager");
    engine::RegisterAsset<AudioMixerManager>("AudioMixerManager");
    engine::RegisterAsset<GameSettings>("GameSettings");
    engine::RegisterComponent<PooledAudioSource>("PooledAudioSource");
    engine::RegisterComponent<MusicPlayer>("MusicPlayer");
    engine::RegisterComponent<AudioDestroyer>("AudioDestroyer");
    engine::RegisterComponent<ButtonAudioEvent>("ButtonAudioEvent");
}
