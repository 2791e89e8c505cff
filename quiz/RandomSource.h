#pragma once
// The quiz's pseudo-random draws, 0 to 32767. The classic linear congruential step keeps a
// seed's questionnaire the same on every platform and compiler.

#include <cstdint>

class CRandomSource {
public:
    static constexpr int kMaxDraw = 32767;

    explicit CRandomSource(std::uint32_t seed = 1) : m_next(seed) {}

    void Seed(std::uint32_t seed) { m_next = seed; }
    // The next draw, 0 to kMaxDraw.
    int Next();

    // The current time in seconds, the seed of a fresh session.
    static std::uint32_t TimeSeed();

private:
    std::uint32_t m_next;
};
