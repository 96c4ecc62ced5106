#pragma once
// A mono PCM sound held in memory. Samples are floats in [-1, 1]; clips made from 16-bit data
// are converted once, so every consumer (mixer, device, WAV writer) reads one format. A clip
// may be made with a renderer instead of its samples: it renders them on first use (from any
// thread, once), so sounds nobody plays cost nothing at start-up.
#include "engine/core/Object.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace engine {

// Made with std::make_shared (AudioClipPtr): a content reference to a clip is turned back into
// shared ownership.
class AudioClip final : public Object, public std::enable_shared_from_this<AudioClip> {
public:
    AudioClip(std::string name, int sampleRate, std::vector<float> samples);
    AudioClip(std::string name, int sampleRate, std::span<const std::int16_t> samples);
    using Renderer = std::function<std::vector<float>()>;
    AudioClip(std::string name, int sampleRate, Renderer render);

    const std::string& name() const { return m_name; }
    std::string ToString() const override { return m_name; }
    int frequency() const { return m_sampleRate; }
    int samples() const { return static_cast<int>(data().size()); }
    int channels() const { return 1; }
    // Seconds at pitch 1.
    float length() const;
    const std::vector<float>& data() const {
        std::call_once(m_rendered, [this] {
            if (m_render) m_data = m_render();
        });
        return m_data;
    }
    std::vector<std::int16_t> ToInt16() const;

private:
    std::string m_name;
    int m_sampleRate;
    Renderer m_render;
    mutable std::once_flag m_rendered;
    mutable std::vector<float> m_data;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace engine
