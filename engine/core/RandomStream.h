#pragma once
// A default-seeded random sequence that knows how far it has been drawn, so that a saved
// moment can put it back exactly (Seek) without keeping the generator's whole state.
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
