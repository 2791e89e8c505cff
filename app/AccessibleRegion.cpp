/*
 * Gives a widget a role, a description and read-only text, all taken from its properties. It
 * answers the text interface's geometry queries by laying that text out again in the widget's font
 * and contents width. Lines() repeats the whole layout on every call and returns one screen
 * rectangle per character. characterRect, offsetAtPoint and the line lookup all search its result,
 * so they agree with one another.
 */
#include "AccessibleRegion.h"

#include <QFontMetrics>
#include <QLabel>
#include <QTextLayout>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <cmath>

// The role is the int stored under kRole; Create builds this only when that property is valid.
CAccessibleRegion::CAccessibleRegion(QWidget* widget)
    : QAccessibleWidget(widget, static_cast<QAccessible::Role>(widget->property(kRole).toInt())) {}

// Without this, assistive technology would not find the text interface that CReadOnlyText
// supplies.
void* CAccessibleRegion::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString CAccessibleRegion::ReadText() const {
    return widget()->property(kText).toString();
}

QString CAccessibleRegion::text(QAccessible::Text type) const {
    if (type == QAccessible::Description)
        return widget()->property(kDescription).toString();
    return QAccessibleWidget::text(type);
}

std::vector<CAccessibleRegion::SLine> CAccessibleRegion::Lines() const {
    const QWidget* shown = widget();
    const QString spoken = ReadText();
    const QRect area = shown->contentsRect();
    std::vector<SLine> lines;
    // Empty text or an empty contents area gives no lines, so every lookup below then finds
    // nothing.
    if (spoken.isEmpty() || area.isEmpty())
        return lines;

    // Wrapped as the widget would wrap it, in its font and width.
    QTextLayout layout(spoken, shown->font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal height = 0;
    // Each line takes the full contents width and is stacked under the one before; height ends as
    // the total height of the text.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(area.width());
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();

    // Placed as the widget aligns its text; a text taller than the widget is squeezed into it,
    // so every line can be found inside the widget.
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    if (const auto* label = qobject_cast<const QLabel*>(shown))
        alignment = label->alignment();
    // Example: text 60 high in an area 40 high gives a squeeze of 2/3, so a line laid out at y 30
    // lands 20 below the top. Vertical centring or bottom alignment applies only when nothing is
    // squeezed.
    const qreal squeeze = height > area.height() ? area.height() / height : 1.0;
    qreal top = area.top();
    if (squeeze == 1.0 && (alignment & Qt::AlignVCenter))
        top += (area.height() - height) / 2;
    else if (squeeze == 1.0 && (alignment & Qt::AlignBottom))
        top += area.height() - height;
    const QPoint origin = shown->mapToGlobal(QPoint(0, 0));

    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        qreal left = area.left();
        // Each line is shifted by the room left beside its natural width, or by half of it when
        // centred.
        if (alignment & Qt::AlignHCenter)
            left += (area.width() - line.naturalTextWidth()) / 2;
        else if (alignment & Qt::AlignRight)
            left += area.width() - line.naturalTextWidth();
        const int y = static_cast<int>(top + line.y() * squeeze);
        const int h = std::max(1, static_cast<int>(line.height() * squeeze));
        SLine placed{line.textStart(), line.textStart() + line.textLength(), {}};
        // A character spans the cursor positions on its two sides. min and abs keep the rectangle
        // positive where right-to-left text puts x1 left of x0, and its width is at least 1.
        for (int c = placed.start; c < placed.end; ++c) {
            const qreal x0 = left + line.cursorToX(c);
            const qreal x1 = left + line.cursorToX(c + 1);
            const int x = static_cast<int>(std::min(x0, x1));
            const int w = std::max(1, static_cast<int>(std::abs(x1 - x0)));
            // Kept inside the widget: a line wider than it (a word that cannot wrap) ends at
            // its edge.
            const QRect inside = QRect(x, y, w, h).intersected(area);
            // A character wholly outside the area becomes a 1-wide sliver at its x, or at the
            // right edge when x lies past it, and is then moved to screen coordinates.
            placed.characters.push_back(
                (inside.isEmpty() ? QRect(std::min(x, area.right()), y, 1, h) : inside)
                    .translated(origin));
        }
        lines.push_back(std::move(placed));
    }
    return lines;
}

QRect CAccessibleRegion::characterRect(int offset) const {
    // Offsets outside every line, including the offset just past the text, give an empty
    // rectangle.
    for (const SLine& line : Lines())
        if (offset >= line.start && offset < line.end)
            return line.characters[static_cast<std::size_t>(offset - line.start)];
    return {};
}

int CAccessibleRegion::offsetAtPoint(const QPoint& point) const {
    // The first character whose rectangle holds the point wins; -1 when none does.
    for (const SLine& line : Lines())
        for (std::size_t c = 0; c < line.characters.size(); ++c)
            if (line.characters[c].contains(point))
                return line.start + static_cast<int>(c);
    return -1;
}

QString CAccessibleRegion::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                        int* startOffset, int* endOffset) const {
    // Only line boundaries are answered here; every other boundary goes to the base interface's
    // own handling.
    if (boundaryType != QAccessible::LineBoundary)
        return QAccessibleTextInterface::textAtOffset(offset, boundaryType, startOffset, endOffset);
    const std::vector<SLine> lines = Lines();
    *startOffset = *endOffset = -1;
    // An offset at or past the last line's end belongs to the last line, so a cursor after the
    // text still reads that line. A negative offset, or no lines at all, leaves both offsets at -1
    // and returns an empty string.
    for (const SLine& line : lines)
        if (offset >= line.start && (offset < line.end || &line == &lines.back())) {
            *startOffset = line.start;
            *endOffset = line.end;
            return CReadOnlyText::text(line.start, line.end);
        }
    return {};
}
