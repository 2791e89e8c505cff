/*
 * A white key whose upper part, above row s, is two units wide from x, and whose lower part is
 * three units wide. With x = 0, u = 10: upper 0–20, lower 0–30. The base class fills both parts
 * before the outline is drawn.
 */
#include "piano/WhiteKeyLeft.h"

#include <array>

namespace piano {

CWhiteKeyLeft::CWhiteKeyLeft(double x, double u, int s, int b)
    : CNotchedWhiteKey({static_cast<int>(x), 0, static_cast<int>(x + 2 * u), s},
                       {static_cast<int>(x), s, static_cast<int>(x + 3 * u), b}) {}

void CWhiteKeyLeft::Paint(IKeyPainter& painter) const {
    FillParts(painter);
    const SRect& U = m_upper;
    const SRect& L = m_lower;
    const int s = U.bottom;
    const int b = L.bottom;
    // Traced down the left edge, along the bottom, up to the split row, in to the notch, up to the
    // top and back, so the L shape is one closed path.
    const std::array<SPoint, 7> outline{{{U.left, 0},
                                         {U.left, b},
                                         {L.right, b},
                                         {L.right, s},
                                         {U.right, s},
                                         {U.right, 0},
                                         {U.left, 0}}};
    painter.DrawPolyline(outline);
}

} // namespace piano
