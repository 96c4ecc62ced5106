#include "game/audio/ButtonAudioEvent.h"

#include "game/audio/AudioManager.h"

void ButtonAudioEvent::OnPointerClick() {
    // Without the manager resource (already reported by the loader) a click is silent rather
    // than fatal.
    if (AudioManager* manager = AudioManager::Instance()) manager->PlayEffect(m_soundToPlay, &transform(), m_volume);
}
