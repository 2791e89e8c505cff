#include "RandomSource.h"

#include <ctime>

int CRandomSource::Next() {
    // Unsigned 32-bit arithmetic wraps, which is exactly the step we want.
    m_next = m_next * 1103515245u + 12345u;
    return static_cast<int>((m_next / 65536u) % 32768u);
}

std::uint32_t CRandomSource::TimeSeed() {
    return static_cast<std::uint32_t>(std::time(nullptr));
}
