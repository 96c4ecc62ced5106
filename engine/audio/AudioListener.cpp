/*
 * Registers the listener with the current audio system while enabled, and leaves that same system
 * on disable.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSystem.h"

namespace engine {

void AudioListener::OnEnable() {
    m_registeredIn = &AudioSystem::Current();
    m_registeredIn->Add(*this);
}

void AudioListener::OnDisable() {
    if (m_registeredIn) m_registeredIn->Remove(*this);
    m_registeredIn = nullptr;
}

}  // namespace engine
