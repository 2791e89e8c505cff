/*
 * Counts the Paint events passing through the filter and lets every event reach its widget.
 */
#include "PaintCounter.h"

#include <QEvent>

namespace bench {

bool CPaintCounter::eventFilter(QObject*, QEvent* event) {
    m_paints += event->type() == QEvent::Paint;
    return false;
}

} // namespace bench
