/*
 * Hear reports any sample whose magnitude reaches kThreshold into an atomic flag, the only state
 * it shares with Check. Check clears that flag and returns true once for each run of silence that
 * lasts kLimit while listening is wanted.
 */
#include "SilenceWatch.h"

#include <cmath>

namespace capture {

void CSilenceWatch::Hear(const float* samples, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        if (std::fabs(samples[i]) >= kThreshold) {
            m_heard.store(true, std::memory_order_relaxed);
            return;
        }
    }
}

void CSilenceWatch::SetListeningWanted(bool wanted, Clock::time_point now) {
    // Only a switch from off to on restarts the silence clock; asking again while already on
    // changes nothing.
    if (wanted && !m_wanted) {
        m_lastSound = now;
        m_told = false;
        m_heard.store(false, std::memory_order_relaxed);
    }
    m_wanted = wanted;
}

bool CSilenceWatch::Check(Clock::time_point now) {
    if (m_heard.exchange(false, std::memory_order_relaxed)) {
        m_lastSound = now;
        m_told = false; // a later silence is told again
    }
    if (!m_wanted || m_told || now - m_lastSound < kLimit)
        return false;
    m_told = true;
    return true;
}

} // namespace capture
