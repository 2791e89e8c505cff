#pragma once
// The benchmarks' application object: it times every event the GUI thread handles (the
// outermost delivery only, so nested event loops are not counted twice). Unlike a gap
// measured on a timer, the time the thread waited for a core on a loaded machine is not in it.
// An observer, when set, is told of every event, nested ones too, with its wall and CPU time.

#include <QApplication>

#include <functional>

namespace bench {

// One event the GUI thread handled, told after it was handled.
struct SEventTimes {
    QObject* receiver = nullptr; // null if the receiver was deleted while handling it
    int type = 0;                // its QEvent::Type (the event itself may be gone)
    double ms = 0.0;             // wall time
    double cpuMs = 0.0;          // the GUI thread's own CPU time, which waits for a core miss
    int depth = 0;               // 0 for the outermost delivery
};

class CEventTimingApplication : public QApplication {
public:
    using QApplication::QApplication;
    using Observer = std::function<void(const SEventTimes&)>;

    bool notify(QObject* receiver, QEvent* event) override;

    // The longest single event since the last reset, in ms.
    double LongestMs() const { return m_longestMs; }
    void ResetLongest() { m_longestMs = 0.0; }
    // LongestMs, then ResetLongest.
    double TakeLongestMs();

    // Tells `observer` of every event from now on; an empty one stops it. Each event then
    // costs two more clock reads, so set one only around what it is meant to measure.
    void SetObserver(Observer observer) { m_observer = std::move(observer); }

private:
    bool NotifyObserved(QObject* receiver, QEvent* event);

    int m_depth = 0;
    double m_longestMs = 0.0;
    Observer m_observer;
};

// The calling thread's CPU time so far, in ms.
double ThreadCpuMs();

} // namespace bench
