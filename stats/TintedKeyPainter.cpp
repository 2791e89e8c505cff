/*
 * Forwards drawing to the inner painter, replacing a fill's colour with the tint while one is set.
 */
#include "stats/TintedKeyPainter.h"

namespace stats {

void CTintedKeyPainter::FillRect(const piano::SRect& rect, std::uint32_t color) {
    m_inner.FillRect(rect, m_tint.value_or(color));
}

void CTintedKeyPainter::DrawPolyline(std::span<const piano::SPoint> points) {
    m_inner.DrawPolyline(points);
}

} // namespace stats
