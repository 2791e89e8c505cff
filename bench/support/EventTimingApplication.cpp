#include "EventTimingApplication.h"

#include <QElapsedTimer>

#include <algorithm>
#include <utility>

namespace bench {

bool CEventTimingApplication::notify(QObject* receiver, QEvent* event) {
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

double CEventTimingApplication::TakeLongestMs() {
    return std::exchange(m_longestMs, 0.0);
}

} // namespace bench
