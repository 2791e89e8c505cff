/*
 * A white key whose upper part starts one unit in, at x + u, and runs to x + 3u, while the lower
 * part spans all three units. With x = 0, u = 10: upper 10–30, lower 0–30. Both parts are filled,
 * then outlined.
 */
#include "piano/WhiteKeyRight.h"

#include <array>

namespace piano {

CWhiteKeyRight::CWhiteKeyRight(double x, double u, int s, int b)
    : CNotchedWhiteKey({static_cast<int>(x + u), 0, static_cast<int>(x + 3 * u), s},
                       {static_cast<int>(x), s, static_cast<int>(x + 3 * u), b}) {}

void CWhiteKeyRight::Paint(IKeyPainter& painter) const {
    FillParts(painter);
    const SRect& U = m_upper;
    const SRect& L = m_lower;
    const int s = U.bottom;
    const int b = L.bottom;
    // Traced from the notch's top left down to the split, out to the lower left, along the bottom
    // and up the full right edge back to the start.
    const std::array<SPoint, 7> outline{{{U.left, 0},
                                         {U.left, s},
                                         {L.left, s},
                                         {L.left, b},
                                         {L.right, b},
                                         {L.right, 0},
                                         {U.left, 0}}};
    painter.DrawPolyline(outline);
}

} // namespace piano
