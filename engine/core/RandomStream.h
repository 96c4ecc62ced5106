#pragma once
// A default-seeded random sequence that knows how far it has been drawn, so that a saved
// moment can put it back exactly (Seek) without keeping the generator's whole state.
#include <cmath>
#include <cstdint>
#include <random>

namespace engine {

class RandomStream {
public:
    using result_type = std::mt19937::result_type;
    static constexpr result_type min() { return std::mt19937::min(); }
    static constexpr result_type max() { return std::mt19937::max(); }

    result_type operator()() {
        ++m_draws;
        return m_generator();
    }
    std::uint64_t draws() const { return m_draws; }

    // The draws below are spelled out rather than left to <random>'s distributions, whose
    // results differ between standard libraries: the browser build must hear the same sounds
    // as the desktop. Both map draws as the desktop's library does.
    // Uniform in [from, to), from one draw.
    float Uniform(float from, float to) {
        float unit = static_cast<float>((*this)()) / 4294967296.0f;
        if (unit >= 1.0f) unit = std::nextafter(1.0f, 0.0f);
        const float scaled = unit * (to - from);
        return scaled + from;
    }
    // Uniform in [0, count), count > 0: multiply and take the high word, drawing again for the
    // few draws that would favour the low values.
    std::uint32_t Below(std::uint32_t count) {
        std::uint64_t product = std::uint64_t{(*this)()} * count;
        auto low = static_cast<std::uint32_t>(product);
        if (low < count) {
            const std::uint32_t threshold = (0u - count) % count;
            while (low < threshold) {
                product = std::uint64_t{(*this)()} * count;
                low = static_cast<std::uint32_t>(product);
            }
        }
        return static_cast<std::uint32_t>(product >> 32);
    }
    // Where the sequence stands after that many draws from its start.
    void Seek(std::uint64_t draws) {
        if (draws < m_draws) {
            m_generator = std::mt19937{};
            m_draws = 0;
        }
        m_generator.discard(draws - m_draws);
        m_draws = draws;
    }

private:
    std::mt19937 m_generator;
    std::uint64_t m_draws = 0;
};

}  // namespace engine
