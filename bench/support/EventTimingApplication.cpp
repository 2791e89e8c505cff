/*
 * Times each event delivery through notify. Without an observer only the outermost delivery is
 * timed, and m_depth tells nested ones apart. With an observer, every delivery gets wall and CPU
 * time and is reported after it is handled, and only depth 0 updates the longest.
 */
#include "EventTimingApplication.h"

#include <QElapsedTimer>
#include <QPointer>

#include <algorithm>
#include <ctime>
#include <utility>

namespace bench {

bool CEventTimingApplication::notify(QObject* receiver, QEvent* event) {
    if (m_observer)
        return NotifyObserved(receiver, event);
    // Nested deliveries run untimed; the outer one's time already includes them.
    if (m_depth++ > 0) {
        const bool handled = QApplication::notify(receiver, event);
        --m_depth;
        return handled;
    }
    QElapsedTimer timer;
    timer.start();
    const bool handled = QApplication::notify(receiver, event);
    --m_depth;
    m_longestMs = std::max(m_longestMs, double(timer.nsecsElapsed()) / 1e6);
    return handled;
}

bool CEventTimingApplication::NotifyObserved(QObject* receiver, QEvent* event) {
    ++m_depth;
    QElapsedTimer timer;
    timer.start();
    // Both may be gone once the event is handled (a deferred delete, a closed window).
    const int type = event->type();
    const QPointer<QObject> alive(receiver);
    const double cpu = ThreadCpuMs();
    const bool handled = QApplication::notify(receiver, event);
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    const double cpuMs = ThreadCpuMs() - cpu;
    if (--m_depth == 0)
        m_longestMs = std::max(m_longestMs, ms);
    // Copied first: the observer may clear itself from within.
    if (const Observer observer = m_observer)
        observer({alive.data(), type, ms, cpuMs, m_depth});
    return handled;
}

double CEventTimingApplication::TakeLongestMs() {
    return std::exchange(m_longestMs, 0.0);
}

double ThreadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    // E.g. 1 s and 500000 ns give 1000.5 ms.
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

} // namespace bench
