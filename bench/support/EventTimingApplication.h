#pragma once
// The benchmarks' application object: it times every event the GUI thread handles (the
// outermost delivery only, so nested event loops are not counted twice). Unlike a gap
// measured on a timer, the time the thread waited for a core on a loaded machine is not in it.

#include <QApplication>

namespace bench {

class CEventTimingApplication : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override;

    // The longest single event since the last reset, in ms.
    double LongestMs() const { return m_longestMs; }
    void ResetLongest() { m_longestMs = 0.0; }
    // LongestMs, then ResetLongest.
    double TakeLongestMs();

private:
    int m_depth = 0;
    double m_longestMs = 0.0;
};

} // namespace bench
