#pragma once
// A white key notched at its top right only (C and F, and any white key at the low end).

#include "piano/PianoKey.h"

namespace piano {

class CWhiteKeyLeft : public CPianoKey {
public:
    // x is the left edge of the full-width lower part, u the layout unit, s the split row
    // and b the bottom row.
    CWhiteKeyLeft(double x, double u, int s, int b);

    bool HitTest(SPoint pt) const override;
    void TurnOn(std::uint32_t color, SRect& bounds) override;
    void TurnOff(SRect& bounds) override;
    void Paint(IKeyPainter& painter) const override;

    const SRect& Upper() const { return m_upper; }
    const SRect& Lower() const { return m_lower; }

private:
    SRect Bounds() const override { return {m_lower.left, 0, m_lower.right, m_lower.bottom}; }

    SRect m_upper; // the narrow part between the black keys, rows 0 to s
    SRect m_lower; // the full-width part, rows s to b
};

} // namespace piano
