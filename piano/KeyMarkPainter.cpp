/*
 * Draws the end-of-question marks over the keys and names each mark for a screen reader. Paint
 * reads each key's Face from the layout and places a square ring and, below it, a short bar near
 * the face's bottom, sized to the key's width. Right fills the ring and draws a green bar, Missing
 * leaves the ring hollow, and Wrong draws a red bar with a red cross where the ring would be.
 * Antialiasing is turned off while drawing and the caller's render hints are put back afterwards.
 */
#include "piano/KeyMarkPainter.h"

#include "piano/QtColor.h"

#include <QPainter>

#include <algorithm>

namespace piano {

// The text returned here is what a key's accessible description adds for its mark; None and any
// value outside the enum give the empty string.
const char* KeyMarkRole(KeyMark mark) {
    switch (mark) {
    case KeyMark::Right:
        return "asked, you played";
    case KeyMark::Wrong:
        return "you played, not asked";
    case KeyMark::Missing:
        return "asked, you did not play";
    default:
        return "";
    }
}

} // namespace piano

void CKeyMarkPainter::Paint(QPainter& painter, const piano::CKeyLayout& layout,
                            const std::map<unsigned char, piano::KeyMark>& marks) {
    using piano::KeyMark;
    // Without keys there is no face to take, and Key would throw on index 0.
    if (layout.KeyCount() == 0)
        return;
    const QPainter::RenderHints hints = painter.renderHints();
    painter.setRenderHint(QPainter::Antialiasing, false);
    // A note outside LowNote..HighNote has no key in the table, so its mark is skipped; the key
    // index is the note minus LowNote.
    for (const auto& [note, mark] : marks) {
        if (mark == KeyMark::None || note < layout.LowNote() || note > layout.HighNote())
            continue;
        const piano::SRect face = layout.Key(static_cast<std::size_t>(note - layout.LowNote())).Face();
        const bool black = !piano::CKeyLayout::IsNoteNatural(note);
        // As wide as the key's face allows, with a pixel of the key left on each side.
        const int side = std::clamp(face.right - face.left - 3, 4, 11);
        // For a face from 10 to 24, side is clamp(11, 4, 11) = 11 and left is (34 - 11) / 2 = 11,
        // so the mark spans columns 11 to 21.
        const int left = (face.left + face.right - side) / 2;
        // With side 11 the bar starts 9 rows above the face's bottom and is 6 rows high, and the
        // ring sits 2 rows above the bar.
        const int barTop = face.bottom - side / 2 - 4;
        const QRect bar(left, barTop, side, side / 2 + 1);
        const QRect ring(left, barTop - side - 2, side, side);
        if (mark == KeyMark::Right || mark == KeyMark::Missing) {
            const QColor asked = piano::ToQColor(black ? piano::kAskedOnBlack : piano::kAskedOnWhite);
            painter.setPen(QPen(asked, 2));
            painter.setBrush(mark == KeyMark::Right ? QBrush(asked) : Qt::NoBrush);
            // The ring is inset a pixel on each side so the two-pixel pen stays inside the
            // side-by-side square.
            painter.drawRect(ring.adjusted(1, 1, -1, -1));
        }
        if (mark == KeyMark::Right || mark == KeyMark::Wrong) {
            const QColor fill =
                piano::ToQColor(mark == KeyMark::Right ? piano::kRightColor : piano::kWrongColor);
            painter.fillRect(bar, fill);
            // A frame in the key's opposite tone keeps the bar's edge on any key colour.
            painter.setPen(QPen(black ? Qt::white : Qt::black, 1));
            painter.setBrush(Qt::NoBrush);
            // Shrunk by one so the one-pixel frame, drawn a pixel wider and taller than its
            // rectangle, lies on the filled bar.
            painter.drawRect(bar.adjusted(0, 0, -1, -1));
            if (mark == KeyMark::Wrong) {
                // The cross over the played note that was not asked: wrong without colour too.
                const QRect cross(left, ring.top(), side, side);
                painter.setPen(QPen(piano::ToQColor(piano::kWrongColor), 2));
                painter.drawLine(cross.topLeft(), cross.bottomRight());
                painter.drawLine(cross.topRight(), cross.bottomLeft());
            }
        }
    }
    painter.setRenderHints(hints);
}
