#pragma once
// The engine's sound service: owns the device, knows the enabled sources and listeners, and
// once per frame (after LateUpdate) hands the device the listener's pose and each source's
// position and gain (its volume times its mixer group's gain), then lets the device advance.
#include "engine/audio/AudioDevice.h"
#include "engine/core/Engine.h"

#include <functional>
#include <memory>
#include <vector>

namespace engine {

class AudioListener;
class AudioSource;

class AudioSystem : public Service {
public:
    using DeviceFactory = std::function<std::unique_ptr<AudioDevice>()>;

    explicit AudioSystem(Engine& engine);
    ~AudioSystem() override;

    // The current engine's audio. It plays through the device its engine's config makes
    // (EngineConfig::audioDevice), or a NullAudioDevice.
    static AudioSystem& Current() { return Engine::Current().GetService<AudioSystem>(); }

    AudioDevice& device() { return *m_device; }

    void Add(AudioSource& source);
    void Remove(AudioSource& source);
    void Add(AudioListener& listener);
    void Remove(AudioListener& listener);
    const std::vector<AudioSource*>& sources() const { return m_sources; }

    // Runs in the frame loop's audio phase.
    void Update();

private:
    Engine& m_engine;
    std::unique_ptr<AudioDevice> m_device;
    std::vector<AudioSource*> m_sources;
    std::vector<AudioListener*> m_listeners;   // the first one hears
};

}  // namespace engine
