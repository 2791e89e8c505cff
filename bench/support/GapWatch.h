#pragma once
// The longest the GUI thread went without serving a 1 ms timer while armed: how long a
// learner would have waited for the window to react. On a loaded machine it includes the
// time the thread waited for a core (see CEventTimingApplication for the work alone).

#include <QElapsedTimer>
#include <QTimer>

namespace bench {

class CGapWatch {
public:
    CGapWatch();

    void Start();
    void Stop();
    // The longest gap since the last reset, in ms.
    double Longest() const { return m_longest; }
    void Reset() { m_longest = 0.0; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    double m_longest = 0.0;
};

} // namespace bench
