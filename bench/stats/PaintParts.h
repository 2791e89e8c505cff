#pragma once
// The whole paints of a window and what they cost, part by part: told of every event the
// application handles (its time, how deep it was sent), it keeps, for each outermost event
// that painted widgets of the window, its time and the time of each widget class's paints and
// of the layouts, polish and resizes within it. Parts are counted in the GUI thread's CPU
// time, which a loaded machine does not inflate.

#include "support/EventTimingApplication.h"

#include <QString>

#include <map>
#include <vector>

class QWidget;

class CPaintParts {
public:
    struct SPaint {
        double ms = 0.0;                 // the outermost event that painted
        double cpuMs = 0.0;              // ... the GUI thread's own CPU time in it
        std::map<QString, double> parts; // "paint QLabel", "layout", "polish" ... CPU ms
        bool withFigures = false;        // after the window showed its figures
    };

    // Watches a window from now on (and no other); its figures are marked shown with Figures.
    void Watch(const QWidget* window);
    void Figures() { m_figures = true; }
    // Each event after it was handled, as the benchmarks' application tells its observer.
    void Event(const bench::SEventTimes& event);

    // The whole paints of the window watched, in order.
    const std::vector<SPaint>& Paints() const { return m_paints; }
    // The outermost events while a window was watched (painting or not), the GUI thread's
    // CPU time of each, longest first: what kept the thread from its events.
    struct SEvent {
        double cpuMs = 0.0;
        double ms = 0.0;
        QString what; // the event's type and its receiver's class
        std::map<QString, double> parts;
    };
    const std::vector<SEvent>& Longest() const { return m_longest; }
    // The first paint, and the first with figures, of every window watched.
    const std::vector<SPaint>& Firsts() const { return m_firsts; }
    const std::vector<SPaint>& FirstsWithFigures() const { return m_firstsWithFigures; }

private:
    const QWidget* m_window = nullptr;
    bool m_figures = false;
    std::map<QString, double> m_open; // the parts of the outermost event under way
    bool m_painted = false;
    std::vector<SPaint> m_paints;
    std::vector<SEvent> m_longest; // a few, longest first
    std::vector<SPaint> m_firsts;
    std::vector<SPaint> m_firstsWithFigures;
};

// Prints the longest outermost events and their parts over `least` ms.
void PrintLongest(const std::vector<CPaintParts::SEvent>& events, double least);

// Prints the median paint of `paints` and its parts over `least` ms, largest first.
void PrintPaint(const char* what, const std::vector<CPaintParts::SPaint>& paints, double least);
