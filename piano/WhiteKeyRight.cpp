#include "piano/WhiteKeyRight.h"

#include <array>

namespace piano {

CWhiteKeyRight::CWhiteKeyRight(double x, double u, int s, int b)
    : m_upper{static_cast<int>(x + u), 0, static_cast<int>(x + 3 * u), s},
      m_lower{static_cast<int>(x), s, static_cast<int>(x + 3 * u), b} {}

bool CWhiteKeyRight::HitTest(SPoint pt) const {
    return m_upper.ContainsInclusive(pt) || m_lower.ContainsInclusive(pt);
}

void CWhiteKeyRight::TurnOn(std::uint32_t color, SRect& bounds) {
    SetOn(color);
    bounds = Bounds();
}

void CWhiteKeyRight::TurnOff(SRect& bounds) {
    SetOff();
    bounds = Bounds();
}

void CWhiteKeyRight::Paint(IKeyPainter& painter) const {
    painter.FillRect(m_upper, FillColor(kWhiteOffColor));
    painter.FillRect(m_lower, FillColor(kWhiteOffColor));
    const SRect& U = m_upper;
    const SRect& L = m_lower;
    const int s = U.bottom;
    const int b = L.bottom;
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
