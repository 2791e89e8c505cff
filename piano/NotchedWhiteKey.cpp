/*
 * Treats a notched white key as two rectangles, counting the edges of each, for both hit-testing
 * and filling.
 */
#include "piano/NotchedWhiteKey.h"

namespace piano {

bool CNotchedWhiteKey::HitTest(SPoint pt) const {
    return m_upper.ContainsInclusive(pt) || m_lower.ContainsInclusive(pt);
}

void CNotchedWhiteKey::FillParts(IKeyPainter& painter) const {
    painter.FillRect(m_upper, FillColor(kWhiteOffColor));
    painter.FillRect(m_lower, FillColor(kWhiteOffColor));
}

} // namespace piano
