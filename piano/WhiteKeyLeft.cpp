#include "piano/WhiteKeyLeft.h"

#include <array>

namespace piano {

CWhiteKeyLeft::CWhiteKeyLeft(double x, double u, int s, int b)
    : m_upper{static_cast<int>(x), 0, static_cast<int>(x + 2 * u), s},
      m_lower{static_cast<int>(x), s, static_cast<int>(x + 3 * u), b} {}

bool CWhiteKeyLeft::HitTest(SPoint pt) const {
    return m_upper.ContainsInclusive(pt) || m_lower.ContainsInclusive(pt);
}

void CWhiteKeyLeft::TurnOn(std::uint32_t color, SRect& bounds) {
    SetOn(color);
    bounds = Bounds();
}

void CWhiteKeyLeft::TurnOff(SRect& bounds) {
    SetOff();
    bounds = Bounds();
}

void CWhiteKeyLeft::Paint(IKeyPainter& painter) const {
    painter.FillRect(m_upper, FillColor(kWhiteOffColor));
    painter.FillRect(m_lower, FillColor(kWhiteOffColor));
    const SRect& U = m_upper;
    const SRect& L = m_lower;
    const int s = U.bottom;
    const int b = L.bottom;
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
