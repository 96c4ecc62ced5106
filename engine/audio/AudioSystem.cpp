/*
 * Chooses the sound device, hooks Update into the frame loop and feeds the device once per frame.
 * Sources and listeners add and remove themselves as they are enabled and disabled; the lists hold
 * plain pointers and own nothing.
 */
#include "engine/audio/AudioSystem.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/render/Camera.h"

#include <algorithm>

namespace engine {
namespace {

template <class T>
void Erase(std::vector<T*>& list, T* item) {
    // Keeps the order of the rest, so when the first listener leaves, the next oldest one hears.
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

}  // namespace

AudioSystem::AudioSystem(Engine& engine) : m_engine(engine) {
    // The factory may be unset or return null; the fallback covers both, so device() can
    // dereference m_device.
    if (engine.config().audioDevice) m_device = engine.config().audioDevice();
    if (!m_device) m_device = std::make_unique<NullAudioDevice>();
    PlayerLoopSystem system;
    system.type = TypeId::Of<AudioSystem>();
    system.updateDelegate = Delegate<void()>::Bind<&AudioSystem::Update>(this);
    engine.AddSystem(TypeId::Of<PlayerLoop::PostLateUpdate::UpdateAudio>(), std::move(system));
}

AudioSystem::~AudioSystem() = default;

void AudioSystem::Add(AudioSource& source) { m_sources.push_back(&source); }
void AudioSystem::Remove(AudioSource& source) { Erase(m_sources, &source); }
void AudioSystem::Add(AudioListener& listener) { m_listeners.push_back(&listener); }
void AudioSystem::Remove(AudioListener& listener) { Erase(m_listeners, &listener); }

void AudioSystem::Update() {
    // Without a listener the main camera hears, as a listener usually sits on it.
    const Transform* ear = nullptr;
    if (!m_listeners.empty()) ear = &m_listeners.front()->transform();
    else if (Camera* camera = Camera::main()) ear = &camera->transform();
    // With neither a listener nor a main camera, the device keeps its last pose.
    if (ear) m_device->SetListener(ear->position(), ear->forward(), ear->up());
    for (AudioSource* source : m_sources) source->PushToDevice(*m_device);
    m_device->Update(m_engine.time().unscaledDeltaTime);
}

}  // namespace engine
