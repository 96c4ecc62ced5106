/*
 * Builds clips from floats, 16-bit samples or a deferred renderer, and converts any of them back
 * to 16-bit. Each constructor passes the rate through the same check, so length() never divides by
 * zero.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace engine {
namespace {

int CheckedRate(int sampleRate, const std::string& name) {
    if (sampleRate <= 0)
        throw std::invalid_argument("audio clip '" + name + "': sample rate must be positive");
    return sampleRate;
}

}  // namespace

// Members initialise in declaration order: m_name is set before CheckedRate reads it, and the size
// is taken before samples is moved away.
AudioClip::AudioClip(std::string name, int sampleRate, std::vector<float> samples)
    : m_name(std::move(name)), m_sampleRate(CheckedRate(sampleRate, m_name)), m_sampleCount(samples.size()),
      m_data(std::move(samples)) {}

AudioClip::AudioClip(std::string name, int sampleRate, std::span<const std::int16_t> samples)
    : m_name(std::move(name)), m_sampleRate(CheckedRate(sampleRate, m_name)), m_sampleCount(samples.size()) {
    m_data.reserve(samples.size());
    for (std::int16_t s : samples) m_data.push_back(static_cast<float>(s) / 32768.0f);
}

AudioClip::AudioClip(std::string name, int sampleRate, std::size_t sampleCount, Renderer render)
    : m_name(std::move(name)), m_sampleRate(CheckedRate(sampleRate, m_name)), m_sampleCount(sampleCount),
      m_render(std::move(render)) {}

float AudioClip::length() const { return static_cast<float>(m_sampleCount) / static_cast<float>(m_sampleRate); }

std::vector<std::int16_t> AudioClip::ToInt16() const {
    const std::vector<float>& samples = data();
    std::vector<std::int16_t> out;
    out.reserve(samples.size());
    for (float s : samples) {
        // Clamping comes first so that samples outside [-1, 1] can not overflow the cast; 0.5
        // becomes 16383.5 and rounds to 16384.
        float scaled = std::round(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
        out.push_back(static_cast<std::int16_t>(scaled));
    }
    return out;
}

}  // namespace engine
