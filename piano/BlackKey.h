#pragma once
// A black key: one rectangle from the top down to the split row.

#include "piano/PianoKey.h"

namespace piano {

class CBlackKey : public CPianoKey {
public:
    // x is the key's left edge, u the layout unit, s the split row and b the bottom row.
    CBlackKey(double x, double u, int s, int b);

    bool HitTest(SPoint pt) const override;
    void Paint(IKeyPainter& painter) const override;
    SRect Bounds() const override { return m_rect; }

    const SRect& Rect() const { return m_rect; }

private:
    SRect m_rect;
};

} // namespace piano
