/*
 * A 1 ms precise timer keeps the longest time between its timeouts, restarting the clock each
 * time, and Stop adds the stretch since the last timeout.
 */
#include "GapWatch.h"

#include <algorithm>

namespace bench {

CGapWatch::CGapWatch() {
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(1);
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
        m_longest = std::max(m_longest, m_clock.nsecsElapsed() / 1e6);
        m_clock.restart();
    });
}

void CGapWatch::Start() {
    m_clock.start();
    m_timer.start();
}

void CGapWatch::Stop() {
    m_longest = std::max(m_longest, m_clock.nsecsElapsed() / 1e6);
    m_timer.stop();
}

} // namespace bench
