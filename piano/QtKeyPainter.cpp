/*
 * Adapts the key painter interface to a QPainter. The constructor sets no antialiasing, no brush
 * and a cosmetic black pen once, so each later polyline is a sharp one-pixel outline, and fills go
 * through fillRect apart from the pen.
 */
#include "piano/QtKeyPainter.h"

#include "piano/QtColor.h"

#include <QPainter>
#include <QPen>
#include <QPoint>
#include <QVarLengthArray>

namespace piano {

CQtKeyPainter::CQtKeyPainter(QPainter& painter) : m_painter(painter) {
    m_painter.setRenderHint(QPainter::Antialiasing, false);
    QPen pen(Qt::black);
    pen.setWidth(0); // one device pixel, whatever the scale
    pen.setCapStyle(Qt::SquareCap);
    m_painter.setPen(pen);
    m_painter.setBrush(Qt::NoBrush);
}

void CQtKeyPainter::FillRect(const SRect& rect, std::uint32_t color) {
    // An empty or inverted rectangle draws nothing.
    if (rect.right <= rect.left || rect.bottom <= rect.top)
        return;
    // Width right - left leaves out the right column and the bottom row, which the outline covers.
    m_painter.fillRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                       ToQColor(color));
}

void CQtKeyPainter::DrawPolyline(std::span<const SPoint> points) {
    QVarLengthArray<QPoint, 16> qtPoints;
    for (const SPoint& pt : points)
        qtPoints.append(QPoint(pt.x, pt.y));
    m_painter.drawPolyline(qtPoints.constData(), static_cast<int>(qtPoints.size()));
}

} // namespace piano
