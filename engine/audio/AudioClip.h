#pragma once
// A mono PCM sound held in memory. Samples are floats in [-1, 1]; clips made from 16-bit data
// are converted once, so every consumer (mixer, device, WAV writer) reads one format. A clip
// may be made with a renderer instead of its samples: it renders them on first use (from any
// thread, once), so sounds nobody plays cost nothing at start-up. Its sample count is given
// beside the renderer, so a clip's length is known without rendering it (a device that only
// keeps time, and every wait on a clip's length, never render).
#include "engine/core/Object.h"

#include <atomic>
#include <cstddef>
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
    // render gives sampleCount samples (more are cut off, fewer padded with silence).
    using Renderer = std::function<std::vector<float>()>;
    AudioClip(std::string name, int sampleRate, std::size_t sampleCount, Renderer render);

    const std::string& name() const { return m_name; }
    std::string ToString() const override { return m_name; }
    int frequency() const { return m_sampleRate; }
    int samples() const { return static_cast<int>(m_sampleCount); }
    int channels() const { return 1; }
    // Seconds at pitch 1.
    float length() const;
    // Renders the samples on the first call.
    const std::vector<float>& data() const {
        std::call_once(m_rendered, [this] {
            if (m_render) {
                m_data = m_render();
                m_data.resize(m_sampleCount, 0.0f);
            }
            m_ready.store(true, std::memory_order_release);
        });
        return m_data;
    }
    // The samples are there: data() returns at once.
    bool rendered() const { return !m_render || m_ready.load(std::memory_order_acquire); }
    std::vector<std::int16_t> ToInt16() const;

private:
    std::string m_name;
    int m_sampleRate;
    std::size_t m_sampleCount;
    Renderer m_render;
    mutable std::once_flag m_rendered;
    mutable std::atomic<bool> m_ready{false};
    mutable std::vector<float> m_data;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace engine
