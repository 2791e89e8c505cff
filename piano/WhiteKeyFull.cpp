/*
 * A white key with no notch: one rectangle three units wide from the top row to b. It is filled
 * first, then outlined around its four corners back to the start.
 */
#include "piano/WhiteKeyFull.h"

#include <array>

namespace piano {

CWhiteKeyFull::CWhiteKeyFull(double x, double u, int /*s*/, int b)
    : m_rect{static_cast<int>(x), 0, static_cast<int>(x + 3 * u), b} {}

bool CWhiteKeyFull::HitTest(SPoint pt) const {
    return m_rect.ContainsInclusive(pt);
}

void CWhiteKeyFull::Paint(IKeyPainter& painter) const {
    painter.FillRect(m_rect, FillColor(kWhiteOffColor));
    const SRect& r = m_rect;
    const std::array<SPoint, 5> outline{{{r.left, r.top},
                                         {r.left, r.bottom},
                                         {r.right, r.bottom},
                                         {r.right, r.top},
                                         {r.left, r.top}}};
    painter.DrawPolyline(outline);
}

} // namespace piano
