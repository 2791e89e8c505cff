/*
 * Attributes the GUI thread's CPU time to the parts of each outermost event in one watched window.
 * Events arrive after they were handled, so nested ones come before the outermost event that
 * contains them. Event adds their CPU time to m_open; when the depth-0 event arrives, it files
 * m_open into the longest-events list and, if anything painted, into the paints, then starts over.
 * The Print functions turn those lists into text reports.
 */
#include "PaintParts.h"

#include <QEvent>
#include <QMetaEnum>
#include <QWidget>

#include <algorithm>
#include <cstdio>

// Resets only the per-window state; Longest, Firsts and FirstsWithFigures keep collecting across
// windows.
void CPaintParts::Watch(const QWidget* window) {
    m_window = window;
    m_figures = false;
    m_paints.clear();
    m_open.clear();
    m_painted = false;
}

void CPaintParts::Event(const bench::SEventTimes& event) {
    QObject* const receiver = event.receiver;
    const int eventType = event.type;
    const double ms = event.ms;
    const double cpuMs = event.cpuMs;
    const int depth = event.depth;
    // With no window watched, nothing is collected, not even the longest events.
    if (m_window == nullptr)
        return;
    const auto* widget = qobject_cast<const QWidget*>(receiver);
    if (widget != nullptr && widget->window() == m_window) {
        const char* part = nullptr;
        switch (QEvent::Type(eventType)) {
        case QEvent::Paint:
            m_painted = true;
            m_open[QString("paint ") + widget->metaObject()->className()] += cpuMs;
            break;
        case QEvent::LayoutRequest:
            part = "layout";
            break;
        case QEvent::Polish:
        case QEvent::PolishRequest:
            part = "polish";
            break;
        case QEvent::Resize:
            part = "resize";
            break;
        default:
            // Other event types are kept only when sent directly inside the outermost event, keyed
            // by type name and receiver class.
            if (depth == 1) {
                const char* type = QMetaEnum::fromType<QEvent::Type>().valueToKey(eventType);
                m_open[QString("%1 %2").arg(type ? type : "?",
                                            widget->metaObject()->className())] += cpuMs;
            }
            break;
        }
        // Layout, polish and resize count only when nested, never as the outermost event itself.
        if (part != nullptr && depth > 0)
            m_open[part] += cpuMs;
    }
    if (depth > 0)
        return;
    if (receiver != nullptr) {
        const char* type = QMetaEnum::fromType<QEvent::Type>().valueToKey(eventType);
        SEvent e{cpuMs, ms,
                 QString("%1 to %2")
                     .arg(type != nullptr ? QString(type) : QString::number(eventType),
                          receiver->metaObject()->className()),
                 m_open};
        m_longest.push_back(std::move(e));
        // Sorted longest first and trimmed back to six after each push, so the list holds the six
        // longest events seen.
        std::sort(m_longest.begin(), m_longest.end(),
                  [](const SEvent& a, const SEvent& b) { return a.cpuMs > b.cpuMs; });
        if (m_longest.size() > 6)
            m_longest.pop_back();
    }
    if (m_painted) {
        SPaint paint{ms, cpuMs, m_open, m_figures};
        // An empty m_paints means this is the window's first whole paint since Watch.
        if (m_paints.empty())
            m_firsts.push_back(paint);
        if (m_figures && std::none_of(m_paints.begin(), m_paints.end(),
                                      [](const SPaint& p) { return p.withFigures; }))
            m_firstsWithFigures.push_back(paint);
        m_paints.push_back(std::move(paint));
    }
    m_open.clear();
    m_painted = false;
}

void PrintPaint(const char* what, const std::vector<CPaintParts::SPaint>& paints, double least) {
    if (paints.empty())
        return;
    std::vector<CPaintParts::SPaint> sorted = paints;
    std::sort(sorted.begin(), sorted.end(),
              [](const auto& a, const auto& b) { return a.cpuMs < b.cpuMs; });
    // The median by CPU time is element size / 2, which is the third of four paints; the wall
    // median is taken separately and may come from another paint.
    const CPaintParts::SPaint& median = sorted[sorted.size() / 2];
    std::vector<double> walls;
    for (const CPaintParts::SPaint& paint : paints)
        walls.push_back(paint.ms);
    std::sort(walls.begin(), walls.end());
    std::printf("%-58s %10.2f ms   target <= 16 ms (GUI thread's CPU, median of %zu; wall "
                "median %.2f ms)\n",
                what, median.cpuMs, sorted.size(), walls[walls.size() / 2]);
    std::vector<std::pair<double, QString>> parts;
    for (const auto& [name, ms] : median.parts)
        parts.push_back({ms, name});
    // Sorting the (ms, name) pairs in reverse lists parts from largest to smallest.
    std::sort(parts.rbegin(), parts.rend());
    for (const auto& [ms, name] : parts) {
        if (ms >= least)
            std::printf("    %-54s %10.2f ms\n", qPrintable(name), ms);
    }
}

void PrintLongest(const std::vector<CPaintParts::SEvent>& events, double least) {
    for (const CPaintParts::SEvent& e : events) {
        std::printf("  %-56s %10.2f ms CPU (wall %.2f ms)\n", qPrintable(e.what), e.cpuMs, e.ms);
        // Parts print in the map's key order, not by size.
        for (const auto& [name, ms] : e.parts) {
            if (ms >= least)
                std::printf("      %-52s %10.2f ms\n", qPrintable(name), ms);
        }
    }
}
