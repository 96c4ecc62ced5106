/*
 * Hands the scene's clip and fade settings to the audio manager, or stays silent without one.
 */
#include "game/audio/MusicPlayer.h"

#include "game/audio/AudioManager.h"

void MusicPlayer::Start() {
    AudioManager* manager = AudioManager::Instance();
    if (!manager) return;
    manager->PlayMusic(m_audioClip, &gameObject(), m_playVolume, m_fadeInOut, m_crossfade);
}
